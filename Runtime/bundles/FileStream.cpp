#include "Runtime/bundles/FileStream.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Runtime/bundles/WebFile.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/utility/ByteOrder.h"

namespace {

constexpr const char* kCannotReadDirectory = "Invalid Orvane Web File (Can't read Directory).";

// Reads the directory's fields from the body's first bytes, never past
// `readable`.
class DirectoryReader {
public:
    DirectoryReader(const WebFileBlocks& blocks, uint64_t readable) : m_Blocks(blocks), m_Readable(readable) {}

    bool Word(uint32_t& value)
    {
        if (m_Readable - m_At < 4)
            return false;
        uint8_t bytes[4];
        m_Blocks.Read(m_At, bytes, 4);
        m_At += 4;
        value = ReadBigEndian32(bytes);
        return true;
    }
    bool String(std::string& value)
    {
        value.clear();
        for (; m_At < m_Readable; ++m_At) {
            uint8_t byte = 0;
            m_Blocks.Read(m_At, &byte, 1);
            if (byte == 0) {
                ++m_At;
                return true;
            }
            value.push_back(static_cast<char>(byte));
        }
        return false;
    }

private:
    const WebFileBlocks& m_Blocks;
    uint64_t m_Readable;
    uint64_t m_At = 0;
};

// A name that would reach outside the bundle's own files.
bool EscapesTheBundle(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return true;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool FileStream::ReadDirectory(bool final)
{
    // The blocks are there once a byte was kept (the processed size is
    // published after the bytes).
    const uint64_t processed = GetProcessedSize();
    const WebFileBlocks* blocks = processed > 0 ? GetBlocks() : nullptr;
    if (blocks == nullptr)
        return true;
    const uint64_t readable = std::min<uint64_t>(processed, kWebFileDirectoryLimit);
    std::lock_guard<RecursiveMutex> guard(m_Lock);
    m_Directory.clear();
    const bool read = ParseDirectory(*blocks, readable);
    // While the body arrives a directory cut off is no failure; the final
    // read reports it.
    if (!read && final)
        SetError(kCannotReadDirectory);
    return read;
}

bool FileStream::ReadDirectoryFromBytes(const uint8_t* bytes, size_t length)
{
    const size_t readable = std::min(length, kWebFileDirectoryLimit);
    WebFileBlocks blocks(readable);
    if (readable > 0 && !blocks.Store(0, bytes, readable))
        return false;
    std::lock_guard<RecursiveMutex> guard(m_Lock);
    m_Directory.clear();
    if (ParseDirectory(blocks, readable))
        return true;
    m_Directory.clear();
    return false;
}

bool FileStream::ParseDirectory(const WebFileBlocks& blocks, uint64_t readable)
{
    DirectoryReader reader(blocks, readable);
    uint32_t count = 0;
    if (!reader.Word(count))
        return false;
    const uint64_t bodySize = GetExpectedSize();
    std::string name;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!reader.String(name) || !reader.Word(offset) || !reader.Word(size))
            return false;
        const uint64_t end = uint64_t(offset) + size;
        if (EscapesTheBundle(name) || end > bodySize)
            return false;
        // A name of nothing but "." and "/" names no file.
        const CoreString normalized = NormalizePath(CoreString(name.c_str()), true);
        if (normalized.empty())
            return false;
        AddFile(normalized.c_str(), offset, end);
    }
    return true;
}

void FileStream::CheckCRC()
{
    if (m_ExpectedCRC == 0)
        return;
    uint32_t crc = 0xFFFFFFFFu;
    {
        std::lock_guard<RecursiveMutex> guard(m_Lock);
        for (const DirectoryEntry& entry : m_Directory) {
            for (uint64_t at = entry.start; at < entry.end;) {
                const size_t index = static_cast<size_t>(at / WebFileBlocks::kBlockSize);
                const size_t offset = static_cast<size_t>(at % WebFileBlocks::kBlockSize);
                const size_t count = static_cast<size_t>(
                    std::min<uint64_t>(entry.end - at, WebFileBlocks::kBlockSize - offset));
                if (const uint8_t* block = entry.blocks->Block(index))
                    crc = CRC32Update(crc, block + offset, count);
                at += count;
            }
        }
    }
    const uint32_t computed = ~crc;
    if (computed == m_ExpectedCRC)
        return;
    SetError(CRCMismatchText(computed));
}

std::string FileStream::CRCMismatchText(uint32_t computed) const
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                  m_ExpectedCRC, computed);
    return text;
}

std::string FileStream::GetError() const
{
    std::lock_guard<RecursiveMutex> guard(m_Lock);
    return m_Error;
}

bool FileStream::HasError() const
{
    std::lock_guard<RecursiveMutex> guard(m_Lock);
    return !m_Error.empty();
}

void FileStream::SetError(std::string error)
{
    std::lock_guard<RecursiveMutex> guard(m_Lock);
    m_Error = std::move(error);
}

void FileStream::AddEntry(const std::string& name, uint64_t start, uint64_t end)
{
    m_Directory.push_back(DirectoryEntry{name, end, GetBlocks(), start});
}
