#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "Runtime/core/utility/CoreString.h"

// The download cache, in the least form its users need: one cache ("Shared")
// under the cache root "OrvaneCache" in the caches folder of the application
// folders, entry folders inside it, each with an "__info" record (its file
// list and time of last use), an index of entries by last use, and eviction
// of the oldest entries to make room.
class DownloadCache {
public:
    explicit DownloadCache(const CoreString& name) : m_Name(name) {}

    // The cache root joined with the cache's folder and name; with create the
    // folders are made, and an empty path answers a failure to make them.
    CoreString GetEntryFolder(const CoreString& name, bool create) const;
    // Files the entry in the index under the time of last use.
    void TouchEntry(const CoreString& folder, int64_t time);
    // True when count bytes fit below the maximum: evicts the least recently
    // used entries (those whose folder is gone first) until they do. The bytes
    // are not added to the used size.
    bool ReserveSpace(int64_t count);
    void SetMaximumBytes(int64_t bytes);
    int64_t GetUsedBytes();
    // Drops the index (tests point the caches folder elsewhere).
    void ClearIndex();

private:
    struct Entry {
        CoreString folder;
        int64_t time = 0;
        int64_t bytes = 0;
    };

    CoreString m_Name;
    std::mutex m_Lock;
    std::vector<Entry> m_Index;
    int64_t m_MaximumBytes = int64_t(4) << 30;
};

class DownloadCacheManager {
public:
    DownloadCache& GetCurrentCache() { return m_Shared; }

private:
    DownloadCache m_Shared{"Shared"};
};

// Made on first use.
DownloadCacheManager& GetDownloadCacheManager();

// Reads the "__info" record of an entry folder: "-1", the time, the count,
// then one file per line. True when the record is valid.
bool ReadCacheEntryInfo(const CoreString& folder, int64_t* time, std::vector<CoreString>* files);
// Writes the "__info" record; the bytes written (0 on failure).
size_t WriteCacheEntryInfo(const CoreString& folder, const std::vector<CoreString>& files, int64_t time);
size_t WriteCacheEntryInfoNow(const CoreString& folder, const std::vector<CoreString>& files);
// Seconds since 1970.
int64_t CacheTimeNow();
// Removes a file or a folder with everything in it; true when it is gone.
bool RemoveCachePath(const CoreString& path);
