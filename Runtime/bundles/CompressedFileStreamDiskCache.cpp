/*
 * Connects the decoder to a DiskCacheEntryWriter, which receives each decoded step and moves the
 * finished files into the cache. Errors from the writer become the stream's error, which stops
 * further decoding.
 */
#include "Runtime/bundles/CompressedFileStreamDiskCache.h"

#include <algorithm>

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, int version,
                                                             uint32_t expectedCRC)
    : CompressedFileStream(expectedCRC), m_Writer(url, version)
{
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    AddEntry(name, start, end);
}

bool CompressedFileStreamDiskCache::StoreDecoded(const uint8_t* bytes, size_t length)
{
    const uint64_t position = GetProcessedSize();
    const uint64_t size = GetExpectedSize();
    // Clips the step to the body's end; testing the position first keeps the unsigned subtraction
    // from wrapping.
    const size_t kept = position >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(length, size - position));
    std::string error;
    if (m_Writer.TakeBody(*this, bytes, kept, position, error))
        return true;
    SetError(error);
    return false;
}

void CompressedFileStreamDiskCache::FinishStreaming()
{
    if (HasError())
        return;
    std::string error;
    std::vector<DirectoryEntry> directory;
    {
        // The directory is copied under the lock, so the slow file work below runs without this
        // guard.
        std::lock_guard<RecursiveMutex> guard(GetLock());
        directory = GetDirectory();
    }
    if (!m_Writer.MoveIntoCache(directory, GetExpectedCRC(), error)) {
        SetError(error);
        return;
    }
    // Must be the base version: this class's own override would delete the entry just moved into
    // the cache.
    CompressedFileStream::ReleaseDecoder();
}

void CompressedFileStreamDiskCache::ReleaseDecoder()
{
    std::string error;
    if (!m_Writer.RemoveExistingEntry(error))
        SetError(error);
    CompressedFileStream::ReleaseDecoder();
}
