#pragma once

#include <string>

#include "Runtime/bundles/CompressedFileStream.h"
#include "Runtime/bundles/DiskCacheEntryWriter.h"

// An LZMA web-file body written into the download cache as it is decoded
// (kind 1): each decoded step goes straight into the entry files, so at most
// one step of the body is held in memory. The directory comes from the
// body's first decoded bytes; entries are listed as soon as it is read.
// Complete, the files are checked against the expected CRC, moved into the
// cache under the entry key of the URL and version, and indexed. A failed
// or abandoned download removes the cache's entry of that key.
class CompressedFileStreamDiskCache : public CompressedFileStream {
public:
    CompressedFileStreamDiskCache(const std::string& url, int version, uint32_t expectedCRC);

    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    void FinishStreaming() override;
    void ReleaseDecoder() override;
    int32_t GetKind() const override { return kCompressedDiskCache; }
    const DiskCacheEntryWriter& GetWriter() const { return m_Writer; }

protected:
    const WebFileBlocks* GetBlocks() const override { return nullptr; }
    bool StoreDecoded(const uint8_t* bytes, size_t length) override;

private:
    DiskCacheEntryWriter m_Writer;
};
