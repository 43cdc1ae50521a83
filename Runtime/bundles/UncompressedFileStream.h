#pragma once

#include <atomic>
#include <memory>

#include "Runtime/bundles/FileStream.h"

// A stored web-file body, kept in memory blocks as it arrives. Bytes past
// the expected size are logged ("Processing more than expected, %d < %d")
// and dropped; those up to it are kept.
class UncompressedFileStream : public FileStream {
public:
    // The expected size is the container's complete size less its header.
    UncompressedFileStream(uint32_t expectedCRC, uint64_t expectedSize)
        : FileStream(expectedCRC), m_ExpectedSize(expectedSize)
    {
    }

    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    // The final directory read and the CRC check.
    void FinishStreaming() override;
    void ReleaseDecoder() override {}
    void Write(const uint8_t* bytes, size_t length) override;
    int32_t GetKind() const override { return kStoredMemory; }
    uint64_t GetExpectedSize() const override { return m_ExpectedSize; }
    // Bytes received, those past the expected size included.
    uint64_t GetProcessedSize() const override { return m_Received.load(std::memory_order_acquire); }

protected:
    const WebFileBlocks* GetBlocks() const override { return m_Blocks.get(); }

private:
    uint64_t m_ExpectedSize;
    std::atomic<uint64_t> m_Received{0};
    std::unique_ptr<WebFileBlocks> m_Blocks;
};
