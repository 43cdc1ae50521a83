#pragma once

#include <memory>

#include "Runtime/bundles/CompressedFileStream.h"

// An LZMA body decoded into memory blocks.
class CompressedFileStreamMemory : public CompressedFileStream {
public:
    explicit CompressedFileStreamMemory(uint32_t expectedCRC) : CompressedFileStream(expectedCRC) {}

    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    // The final directory read, the CRC check, then the decoder goes.
    void FinishStreaming() override;
    int32_t GetKind() const override { return kCompressedMemory; }

protected:
    bool StoreDecoded(const uint8_t* bytes, size_t length) override;
    const WebFileBlocks* GetBlocks() const override { return m_Blocks.get(); }

private:
    std::unique_ptr<WebFileBlocks> m_Blocks;
};
