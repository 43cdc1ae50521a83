/*
 * Presents memory, a section of a file or user callbacks as one run of bytes starting at position
 * 0. Open must succeed first; it fixes the kind and the size, and Read and Seek then keep the
 * position in step with the source. The size, when known, bounds both of them, and SeekFrom turns
 * library-style seeks into plain ones. Memory is borrowed, while the file and the callback handle
 * are closed by the destructor.
 */
#include "Platform/SoundKit/SoundDataReader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace SoundKit {

SoundDataReader::~SoundDataReader()
{
    // Also cleans up after an Open that failed halfway, for instance when the file opened but
    // could not be measured.
    if (m_File != nullptr)
        std::fclose(m_File);
    if (m_HandleOpen && m_Callbacks.close != nullptr)
        m_Callbacks.close(m_Handle, m_UserData);
}

int32_t SoundDataReader::Open(const DataSource& source)
{
    m_Kind = source.kind;
    m_Position = 0;
    switch (source.kind) {
    case DataSource::kMemory:
        if (source.data == nullptr && source.size != 0)
            return DecodeResult::kInvalidParameter;
        // Only the pointer is kept, so the bytes must stay valid as long as the reader is used.
        m_Data = source.data;
        m_Size = source.size;
        return DecodeResult::kOk;
    case DataSource::kPath: {
        m_File = std::fopen(source.path.c_str(), "rb");
        if (m_File == nullptr || std::fseek(m_File, 0, SEEK_END) != 0)
            return DecodeResult::kFileNotFound;
        const long end = std::ftell(m_File);
        if (end < 0 || uint64_t(end) < source.fileOffset)
            return DecodeResult::kFileNotFound;
        const uint64_t available = uint64_t(end) - source.fileOffset;
        m_FileOffset = source.fileOffset;
        // A length reaching past the end is cut to what is there. For a 1000-byte file with offset
        // 200, length 0 or 5000 gives 800 and length 300 gives 300.
        m_Size = source.length == 0 ? available : std::min<uint64_t>(source.length, available);
        // Measuring left the file at its end; this moves it to the start of the section.
        return Seek(0);
    }
    case DataSource::kCallbacks: {
        m_Callbacks = source.callbacks;
        m_UserData = source.userData;
        if (m_Callbacks.open == nullptr || m_Callbacks.read == nullptr)
            return DecodeResult::kInvalidParameter;
        uint32_t fileSize = kUnknownLength;
        const int32_t result = m_Callbacks.open(source.path.c_str(), &fileSize, &m_Handle, m_UserData);
        if (result != DecodeResult::kOk)
            return result;
        // Set only after the open callback succeeds, so the destructor never closes a handle that
        // was not opened.
        m_HandleOpen = true;
        // The callbacks' 32-bit unknown marker becomes the 64-bit one; kept as it is, it would
        // count as a real size of about 4 GB.
        m_Size = fileSize == kUnknownLength ? kUnknownSize : fileSize;
        return DecodeResult::kOk;
    }
    }
    return DecodeResult::kInvalidParameter;
}

int32_t SoundDataReader::Read(void* buffer, uint32_t size, uint32_t* bytesRead)
{
    *bytesRead = 0;
    uint32_t wanted = size;
    if (SizeKnown())
        wanted = uint32_t(std::min<uint64_t>(size, m_Size - std::min(m_Position, m_Size)));
    int32_t result = DecodeResult::kOk;
    switch (m_Kind) {
    case DataSource::kMemory:
        if (wanted != 0)
            std::memcpy(buffer, m_Data + m_Position, wanted);
        *bytesRead = wanted;
        break;
    case DataSource::kPath:
        *bytesRead = uint32_t(std::fread(buffer, 1, wanted, m_File));
        break;
    case DataSource::kCallbacks:
        if (wanted != 0) {
            result = m_Callbacks.read(m_Handle, buffer, wanted, bytesRead, m_UserData);
            *bytesRead = std::min(*bytesRead, wanted);
            // A short read answered with success is treated like an end of file; the size then
            // decides whether more is to come.
            if (result == DecodeResult::kEndOfFile || (result == DecodeResult::kOk && *bytesRead < wanted))
                result = ShortReadResult(*bytesRead);
        }
        break;
    }
    // Advanced before a failure is returned, so bytes that arrived ahead of a 54 count as read and
    // the next call continues after them.
    m_Position += *bytesRead;
    if (result != DecodeResult::kOk)
        return result;
    // Compared with the size asked for, not the clipped one: a read cut at the end answers 22,
    // while one that ends exactly there answers 0.
    return *bytesRead < size ? DecodeResult::kEndOfFile : DecodeResult::kOk;
}

int64_t SoundDataReader::SeekFrom(int64_t offset, int whence)
{
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = int64_t(m_Position);
    else if (whence == SEEK_END)
        base = SizeKnown() ? int64_t(std::min<uint64_t>(m_Size, INT64_MAX)) : INT32_MAX;
    // Refuses targets before the start: from base 100, an offset of -30 reaches 70, but -101
    // fails.
    if (offset < -base || Seek(uint64_t(base + offset)) != DecodeResult::kOk)
        return -1;
    return int64_t(m_Position);
}

int32_t SoundDataReader::ShortReadResult(uint32_t bytesRead) const
{
    // A callback answers end of file where its bytes end for now; before
    // the size it gave, more are still to come.
    if (SizeKnown() && m_Position + bytesRead < m_Size)
        return DecodeResult::kNotReady;
    return DecodeResult::kOk;
}

int32_t SoundDataReader::Seek(uint64_t position)
{
    // The position just past the last byte is allowed; a read there gives nothing and answers 22.
    if (SizeKnown() && position > m_Size)
        return DecodeResult::kCannotSeek;
    if (m_Kind == DataSource::kPath) {
        if (std::fseek(m_File, long(m_FileOffset + position), SEEK_SET) != 0)
            return DecodeResult::kCannotSeek;
    } else if (m_Kind == DataSource::kCallbacks && position != m_Position) {
        if (m_Callbacks.seek == nullptr || position > UINT32_MAX)
            return DecodeResult::kCannotSeek;
        if (const int32_t result = m_Callbacks.seek(m_Handle, uint32_t(position), m_UserData); result != DecodeResult::kOk)
            return result;
    }
    m_Position = position;
    return DecodeResult::kOk;
}

} // namespace SoundKit
