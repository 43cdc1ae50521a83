/*
 * Keeps a stored body in memory blocks as it arrives, and counts the bytes received to tell when a
 * file is complete enough to be listed.
 */
#include "Runtime/bundles/UncompressedFileStream.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"

void UncompressedFileStream::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    if (GetProcessedSize() >= end)
        AddEntry(name, start, end);
}

void UncompressedFileStream::FinishStreaming()
{
    ReadDirectory(true);
    CheckCRC();
}

void UncompressedFileStream::Write(const uint8_t* bytes, size_t length)
{
    if (m_Blocks == nullptr)
        m_Blocks = std::make_unique<WebFileBlocks>(m_ExpectedSize);
    const uint64_t at = GetProcessedSize();
    const uint64_t received = at + length;
    // What lies within the expected size is kept, the rest dropped.
    const size_t kept = at >= m_ExpectedSize ? 0 : static_cast<size_t>(std::min<uint64_t>(length, m_ExpectedSize - at));
    if (kept > 0 && !m_Blocks->Store(at, bytes, kept))
        SetError(WebFileBlocks::kAllocationFailure);
    // Published after the blocks are filled, so a reader that acquires this count also sees what
    // was stored before it. With 90 of 100 expected bytes in, a write of 20 keeps 10 and counts
    // 110.
    m_Received.store(received, std::memory_order_release);
    if (received > m_ExpectedSize) {
        char text[96];
        std::snprintf(text, sizeof text, "Processing more than expected, %llu < %llu",
                      static_cast<unsigned long long>(received), static_cast<unsigned long long>(m_ExpectedSize));
        ErrorString(text);
    }
}
