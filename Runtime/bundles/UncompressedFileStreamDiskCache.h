#pragma once

#include <string>

#include "Runtime/bundles/DiskCacheEntryWriter.h"
#include "Runtime/bundles/UncompressedFileStream.h"

// A stored web-file body written into the download cache as it arrives
// (kind 3), through one staging block of kStagingSize bytes. Otherwise as
// CompressedFileStreamDiskCache; a failed download removes the cache's entry
// of its key and frees nothing more.
class UncompressedFileStreamDiskCache : public UncompressedFileStream {
public:
    static constexpr size_t kStagingSize = 262144;

    UncompressedFileStreamDiskCache(const std::string& url, int version, uint32_t expectedCRC,
                                    uint64_t expectedSize);

    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    void FinishStreaming() override;
    void ReleaseDecoder() override;
    void Write(const uint8_t* bytes, size_t length) override;
    int32_t GetKind() const override { return kStoredDiskCache; }
    uint64_t GetProcessedSize() const override { return m_Received.load(std::memory_order_acquire); }
    const DiskCacheEntryWriter& GetWriter() const { return m_Writer; }

protected:
    const WebFileBlocks* GetBlocks() const override { return nullptr; }

private:
    DiskCacheEntryWriter m_Writer;
    std::unique_ptr<uint8_t[]> m_Staging;
    std::atomic<uint64_t> m_Received{0};
};
