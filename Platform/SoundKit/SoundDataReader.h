#pragma once

#include <cstdint>
#include <cstdio>

#include "Platform/SoundKit/SoundDecoder.h"

namespace SoundKit {

// Reads a sound's bytes from its data source (memory, a part of a file, or
// the user file callbacks), never past the end the source gives. The
// decoders' libraries read through it.
class SoundDataReader {
public:
    SoundDataReader() = default;
    ~SoundDataReader();
    SoundDataReader(const SoundDataReader&) = delete;
    SoundDataReader& operator=(const SoundDataReader&) = delete;

    // Answers a kit result code: 23 (file not found) for a path that does not
    // open, 37 for a source without data or callbacks, or the open callback's.
    int32_t Open(const DataSource& source);

    // Copies up to `size` bytes. Answers 0, 22 when the data ended first
    // (`bytesRead` tells how many came), or 54 when a callback source has
    // no more bytes yet: it answered 54, or it answered end of file before
    // the size it gave (a download still arriving). A callback source of
    // unknown size ends where it answers end of file.
    int32_t Read(void* buffer, uint32_t size, uint32_t* bytesRead);
    // Answers 0, or 20 beyond the known size or where the source refuses.
    int32_t Seek(uint64_t position);
    // A seek as the libraries' I/O hooks ask it (SEEK_SET, SEEK_CUR or
    // SEEK_END); answers the position afterwards, or -1 when refused.
    int64_t SeekFrom(int64_t offset, int whence);
    uint64_t Tell() const { return m_Position; }
    // The source's size: kUnknownSize for a callback source that gives none.
    uint64_t Size() const { return m_Size; }
    bool SizeKnown() const { return m_Size != kUnknownSize; }
    // True for a callback source, whose bytes may still be arriving.
    bool IsStreaming() const { return m_Kind == DataSource::kCallbacks; }

    static constexpr uint64_t kUnknownSize = UINT64_MAX;

private:
    int32_t ShortReadResult(uint32_t bytesRead) const;

    DataSource::Kind m_Kind = DataSource::kMemory;
    const uint8_t* m_Data = nullptr;
    std::FILE* m_File = nullptr;
    uint64_t m_FileOffset = 0;
    FileCallbacks m_Callbacks;
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    bool m_HandleOpen = false;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

} // namespace SoundKit
