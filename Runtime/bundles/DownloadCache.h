#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "Runtime/core/utility/CoreString.h"

// The download cache: the files of downloaded web files kept on disk, so that
// a request for the same URL and version opens them from disk instead of
// downloading again.
//
// Layout, under the caches folder of the application folders:
//   "OrvaneCache"                the cache root
//     "Shared"                   the cache folder of the current cache
//       "__info"                 the cache record ("%llu\n%d\n%llu\n": expiry,
//                                format 1, last use of the least recently
//                                used entry or 0)
//       <key>/                   one entry folder per cached download: the
//         <files>, "__info"      web file's files and the entry record
//     "Temp"/<32 hex digits>/    downloads in progress, each with a "__lock"
//                                file its writer holds under an exclusive flock
//
// The key of an entry is the SHA-1 (40 lower-case hex digits) of the URL's
// last path component without its query, with "@<version>" appended when
// the version is not 0. The key option (appending the application's URL) is
// off in the process-wide set-up: the same last path component from
// different hosts shares one entry, and stored entries rely on that.
//
// The cache keeps an index of its entries ordered by last use. It is filled
// by a scanner thread started when the cache opens, which also deletes the
// entries unused for longer than the expiration delay (150 days); entries
// added or touched meanwhile reach the index too. A folder whose files some
// writer holds locked counts as in use and is never evicted.
struct CacheEntry {
    CoreString path;
    uint64_t size = 0;
    int version = 0;
    int64_t time = 0;
};

class DownloadCache {
public:
    static constexpr int32_t kDefaultExpirationDelay = 12960000;  // 150 days
    static constexpr int64_t kDefaultExpiryTime = 2147483647;

    DownloadCache() = default;
    // Ends the scan and joins the scanner.
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    // Stores the folder name and reads the expiry time from the cache record;
    // with startScan empties the index and starts the scanner thread, else
    // the cache is ready at once.
    void Open(const CoreString& folderName, bool startScan);

    // The entry key of a URL and version (see above).
    CoreString EntryName(const CoreString& url, int version) const;
    // CachePath of the folder name joined with name; the cache folder itself
    // for an empty name. With create the folders are made (empty on failure).
    CoreString EntryFolder(const CoreString& name, bool create) const;

    // Indexes the entry folder unless its record says it expired, in which
    // case the folder is removed.
    void AddEntry(const CoreString& path, uint64_t size);
    // Makes an indexed entry the most recently used; unknown paths are ignored.
    void TouchEntry(const CoreString& path, int64_t time);
    // True when bytes fit below the maximum, evicting the least recently used
    // entries not in use until they do.
    bool EnsureSpace(uint64_t bytes);
    // Writes the cache record when the cache folder exists; renew moves the
    // expiry time to now plus the expiration delay first.
    void WriteCacheInfo(bool renew);

    void SetMaximumBytes(uint64_t bytes);
    void SetKeyOption(bool appendApplicationUrl) { m_KeyOption = appendApplicationUrl; }
    uint64_t GetMaximumBytes() const;
    uint64_t GetUsedBytes() const;
    int64_t GetExpiryTime() const { return m_ExpiryTime.load(); }
    // True once the start-up scan has finished (or none was started).
    bool IsReady() const { return m_Ready.load(); }
    // The index from the least recently used entry on.
    std::vector<CacheEntry> GetEntries() const;

private:
    struct ByTime {
        bool operator()(const CacheEntry& a, const CacheEntry& b) const { return a.time < b.time; }
    };

    void ScanThread();
    void StopScan();

    bool m_KeyOption = true;
    CoreString m_FolderName;
    std::atomic<int64_t> m_ExpiryTime{kDefaultExpiryTime};
    uint64_t m_UsedBytes = 0;
    uint64_t m_MaximumBytes = 0;
    int32_t m_ExpirationDelay = kDefaultExpirationDelay;
    // The scanner thread is detached (the process-wide cache is never
    // destroyed, and nobody else would join it); its last step clears
    // m_Scanning under m_ScanMutex, after which it touches nothing of the
    // cache, so StopScan waits for that.
    std::mutex m_ScanMutex;
    std::condition_variable m_ScanEnded;
    bool m_Scanning = false;
    std::atomic<bool> m_Quit{false};
    mutable std::recursive_mutex m_Lock;
    std::atomic<bool> m_Ready{false};
    // Equal times keep their insertion order.
    std::multiset<CacheEntry, ByTime> m_Index;
};

// The one cache of the process; created and set up on first use (from any
// thread, exactly once) and never destroyed.
class CachingManager {
public:
    // The process-wide set-up: "Shared", a maximum of 2^63 - 1 bytes, the key
    // option off; then the temporary download folders nobody writes are
    // removed and the manager is enabled.
    void Initialize();
    // Replaces the current cache by a new one that opens the folder and scans it.
    void SetCache(const CoreString& folderName, uint64_t maximumBytes, bool keyOption);
    DownloadCache& GetCache() { return *m_Cache; }
    bool GetEnabled() const { return m_Enabled.load(); }

private:
    std::unique_ptr<DownloadCache> m_Cache;
    std::atomic<bool> m_Enabled{false};
};

CachingManager& GetCachingManager();

// A path under the cache root: the root itself for an empty relative path
// without create; with create the folder and its parents are made, and a
// failure gives the empty string. Empty when the caches folder is unknown.
CoreString CachePath(const CoreString& relative, bool create);

// The entry record ("__info" in an entry folder): "-1", the last-use time,
// the number of files, then one name per line. Reading drops empty lines and
// fails with fewer than 3 lines or a first line that is not negative; for
// the names it also fails without a fourth line, with a negative count or
// with fewer names than counted. Outputs are set only on success.
bool ReadEntryInfo(const CoreString& folder, int64_t* time, std::vector<CoreString>* names);
// Writes the record atomically; its length in bytes, 0 on failure.
size_t WriteEntryInfo(const CoreString& folder, const std::vector<CoreString>& names, int64_t time);
size_t WriteEntryInfoNow(const CoreString& folder, const std::vector<CoreString>& names);
// The cache record of a cache folder: line 1 the expiry time; one line is
// enough, else line 2 must be a number above 0 and line 3 must exist.
bool ReadCacheInfo(const CoreString& folder, int64_t* expiry, int64_t* leastRecentTime);

// A new temporary download folder under "Temp", created; empty on failure.
CoreString NewTempDownloadFolder();
// Removes the temporary download folders without a "__lock" or whose files
// nobody holds locked.
void CleanTempDownloadFolders();

// The CRC-32 of web files (from 0xFFFFFFFF, complemented at the end) over
// the named files of the folder in order, as one stream of bytes, each read
// from its start in pieces of 65536 bytes; a file that cannot be opened adds
// nothing.
uint32_t CRC32OfFiles(const CoreString& folder, const std::vector<CoreString>& names);

// The sizes of all files below the folder, recursively.
uint64_t FolderSize(const CoreString& path);
// Seconds since 1970.
int64_t CacheTimeNow();
