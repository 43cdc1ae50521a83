#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/bundles/FileStream.h"
#include "Runtime/core/utility/CoreString.h"

// What the disk-cache body streams share: the files of a web file's
// directory written into a new temporary download folder as the body
// arrives, one entry file open at a time, then moved into the download cache
// under the entry key of the URL and version once complete.
//
// The temporary folder holds "__lock", held under an exclusive flock from
// construction until the folder is moved, so that the cache's clean-up and
// eviction leave the folder alone. A folder never moved is removed with
// everything in it as soon as the download fails or is given up, and at the
// latest at destruction.
// Every method runs on the download's worker thread.
class DiskCacheEntryWriter {
public:
    DiskCacheEntryWriter(const std::string& url, int version);
    ~DiskCacheEntryWriter();
    DiskCacheEntryWriter(const DiskCacheEntryWriter&) = delete;
    DiskCacheEntryWriter& operator=(const DiskCacheEntryWriter&) = delete;

    // False when the temporary folder or its lock could not be made.
    bool IsOpen() const { return m_LockFile >= 0; }
    const CoreString& GetTemporaryFolder() const { return m_TemporaryFolder; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }

    // Takes the body bytes [position, position + length) of the stream: until
    // the directory has been read from the body's first bytes they are kept
    // aside; then the space check is made once and every byte goes into the
    // entry files. False with the error text on failure.
    bool TakeBody(FileStream& stream, const uint8_t* bytes, size_t length, uint64_t position, std::string& error);

    // Whether the cache has room for the body (evicting what it may); false
    // with the error text when not.
    bool CheckSpace(uint64_t bodySize, std::string& error);
    // Writes the body bytes [position, position + length) into the entry
    // files of the directory; false with the error text when a file could
    // not be created or written.
    bool WriteEntryFiles(const std::vector<FileStream::DirectoryEntry>& directory, const uint8_t* block,
                         uint64_t position, size_t length, std::string& error);
    // The body is complete: checks the files' CRC when one is expected,
    // writes the entry record, moves the folder into the cache and indexes
    // it. False with the error text when a step fails.
    bool MoveIntoCache(const std::vector<FileStream::DirectoryEntry>& directory, uint32_t expectedCRC,
                       std::string& error);
    // Gives up the download: closes the files and removes the temporary
    // folder with everything in it.
    void Discard();
    // Gives up the download (Discard), then removes the cache entry of the
    // URL and version when there is one; false with the error text when it stays.
    bool RemoveExistingEntry(std::string& error);

private:
    bool MoveFolder(const std::vector<FileStream::DirectoryEntry>& directory, uint32_t expectedCRC,
                    std::string& error);
    void CloseOutput();
    void CloseLock();

    std::vector<FileStream::DirectoryEntry> Directory(FileStream& stream) const;

    std::string m_URL;
    int m_Version;
    CoreString m_TemporaryFolder;
    int m_LockFile = -1;
    int m_Output = -1;
    std::string m_OutputName;
    uint64_t m_BytesWritten = 0;
    bool m_Moved = false;
    bool m_HaveDirectory = false;
    // The body's first bytes while the directory is not read yet.
    std::vector<uint8_t> m_Prefix;
};
