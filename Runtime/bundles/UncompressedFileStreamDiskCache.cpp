/*
 * Passes a stored body piece by piece to a cache entry writer, which places the finished entry in
 * the cache at the end. The first error stops the flow: later writes are ignored and nothing is
 * moved into the cache.
 */
#include "Runtime/bundles/UncompressedFileStreamDiskCache.h"

#include <algorithm>
#include <cstring>
#include <mutex>

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& url, int version,
                                                                 uint32_t expectedCRC, uint64_t expectedSize)
    : UncompressedFileStream(expectedCRC, expectedSize), m_Writer(url, version)
{
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    // Unlike the base, lists the file without comparing its end to the bytes received.
    AddEntry(name, start, end);
}

void UncompressedFileStreamDiskCache::Write(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (m_Staging == nullptr)
        m_Staging.reset(new uint8_t[kStagingSize]);
    const uint64_t expected = GetExpectedSize();
    if (GetProcessedSize() > expected || length == 0)
        return;
    while (length > 0) {
        const uint64_t at = GetProcessedSize();
        // A write of 600000 bytes goes out as pieces of 262144, 262144 and 75712.
        const size_t piece = std::min(length, kStagingSize);
        std::memcpy(m_Staging.get(), bytes, piece);
        // Bytes past the expected size belong to no entry.
        const size_t kept = at >= expected ? 0 : static_cast<size_t>(std::min<uint64_t>(piece, expected - at));
        std::string error;
        if (!m_Writer.TakeBody(*this, m_Staging.get(), kept, at, error)) {
            SetError(error);
            return;
        }
        // This counter hides the base's own of the same name, and the overridden GetProcessedSize
        // reads it. It moves only after the writer took the piece.
        m_Received.store(at + piece, std::memory_order_release);
        bytes += piece;
        length -= piece;
    }
}

void UncompressedFileStreamDiskCache::FinishStreaming()
{
    if (HasError())
        return;
    std::vector<DirectoryEntry> directory;
    {
        // The directory is copied under the lock so that the move into the cache runs without
        // holding it.
        std::lock_guard<RecursiveMutex> guard(GetLock());
        directory = GetDirectory();
    }
    std::string error;
    if (!m_Writer.MoveIntoCache(directory, GetExpectedCRC(), error))
        SetError(error);
}

void UncompressedFileStreamDiskCache::ReleaseDecoder()
{
    std::string error;
    if (!m_Writer.RemoveExistingEntry(error))
        SetError(error);
}
