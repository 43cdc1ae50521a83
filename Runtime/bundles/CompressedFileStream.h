#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <LzmaDec.h>

#include "Runtime/bundles/FileStream.h"

// A web file's LZMA body: the first write starts with the 13-byte LZMA header
// (5 property bytes, then the decoded length, little-endian, of which the
// low 4 bytes count); every write is decoded in steps of at most
// kOutputSize bytes, each handed to StoreDecoded. After an error further
// bytes are ignored.
//
// The decoder's usual 8 MiB dictionary comes from one buffer the process
// keeps for consecutive downloads; a second download decoding meanwhile gets
// an ordinary allocation.
class CompressedFileStream : public FileStream {
public:
    static constexpr size_t kOutputSize = 262144;
    static constexpr size_t kLzmaHeaderSize = 13;

    explicit CompressedFileStream(uint32_t expectedCRC) : FileStream(expectedCRC) {}
    ~CompressedFileStream() override;

    void FinishStreaming() override { ReleaseDecoder(); }
    // Frees the output buffer and the decoder.
    void ReleaseDecoder() override;
    void Write(const uint8_t* bytes, size_t length) override;
    uint64_t GetExpectedSize() const override { return m_ExpectedSize.load(std::memory_order_acquire); }
    uint64_t GetProcessedSize() const override { return m_Decoded.load(std::memory_order_acquire); }

    // Whether the process's dictionary buffer is lent out now.
    static bool IsSharedDictionaryInUse();

protected:
    // Keeps the decoder's last `length` bytes for the body position
    // GetProcessedSize(). False stops the stream; it has set the error.
    virtual bool StoreDecoded(const uint8_t* bytes, size_t length) = 0;

private:
    bool StartDecoder(const uint8_t* bytes, size_t length);

    CLzmaDec m_Decoder{};
    bool m_DecoderReady = false;
    std::atomic<uint64_t> m_ExpectedSize{0};
    std::atomic<uint64_t> m_Decoded{0};
    std::unique_ptr<uint8_t[]> m_Output;
};
