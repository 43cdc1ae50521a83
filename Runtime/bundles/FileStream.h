#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/bundles/WebFileBlocks.h"
#include "Runtime/core/threads/RecursiveMutex.h"

// A web file's body on its way into memory (or the download cache): takes
// the body's bytes in order, decodes them when the file is compressed, keeps
// the result in blocks, lists the files of the directory as their bytes
// arrive, checks the CRC and reports its progress.
//
// Write, FinishStreaming and ReleaseDecoder run on the download's worker
// thread; the main thread meanwhile reads the kind, the sizes, the error and
// the directory (taking the lock around the entries).
class FileStream {
public:
    enum Kind : int32_t {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kStoredMemory = 2,
        kStoredDiskCache = 3,
    };

    struct DirectoryEntry {
        // A normalised relative path.
        std::string name;
        // The body offset of the byte after the file.
        uint64_t end = 0;
        const WebFileBlocks* blocks = nullptr;
        uint64_t start = 0;
    };

    // 0: no CRC check.
    explicit FileStream(uint32_t expectedCRC) : m_ExpectedCRC(expectedCRC) {}
    virtual ~FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Lists the file when all its bytes are there.
    virtual void AddFile(const std::string& name, uint64_t start, uint64_t end) = 0;
    // The body is complete: the final directory read and the CRC check.
    virtual void FinishStreaming() = 0;
    // Frees what decoding holds.
    virtual void ReleaseDecoder() = 0;
    // Takes the body's next bytes.
    virtual void Write(const uint8_t* bytes, size_t length) = 0;
    virtual int32_t GetKind() const = 0;
    // The body's size in all, decoded.
    virtual uint64_t GetExpectedSize() const = 0;
    // Body bytes decoded or stored so far (any thread, without the lock).
    virtual uint64_t GetProcessedSize() const = 0;

    // Lists the directory's files that have arrived. Final, a directory that
    // cannot be read (cut off within its first kWebFileDirectoryLimit bytes,
    // a name that is absolute or climbs out with "..", a file past the body's
    // end) fails with "Invalid Orvane Web File (Can't read Directory)."; while
    // the body arrives the same read only lists what it can. The entries
    // before a failure stay listed.
    bool ReadDirectory(bool final);
    // The same read over the body's first bytes held elsewhere (the disk-cache
    // streams keep no blocks); false, with nothing set, when the directory
    // does not fit in them.
    bool ReadDirectoryFromBytes(const uint8_t* bytes, size_t length);
    // With an expected CRC, the CRC-32 over the listed files' bytes, file
    // after file, must match it; else the error names both.
    void CheckCRC();

    // The text of a CRC that differs from the expected one.
    std::string CRCMismatchText(uint32_t computed) const;

    // The failure so far; empty when none.
    std::string GetError() const;
    bool HasError() const;
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    // Guards the directory.
    RecursiveMutex& GetLock() const { return m_Lock; }
    // Under the lock.
    const std::vector<DirectoryEntry>& GetDirectory() const { return m_Directory; }

protected:
    // The body's blocks; null before any byte was kept.
    virtual const WebFileBlocks* GetBlocks() const = 0;
    void SetError(std::string error);
    // Under the lock (ReadDirectory holds it when it calls AddFile).
    void AddEntry(const std::string& name, uint64_t start, uint64_t end);

private:
    bool ParseDirectory(const WebFileBlocks& blocks, uint64_t readable);

    std::vector<DirectoryEntry> m_Directory;
    mutable RecursiveMutex m_Lock;
    std::string m_Error;
    uint32_t m_ExpectedCRC;
};
