#pragma once

#include <memory>
#include <vector>

#include "Platform/SoundKit/SoundDataReader.h"
#include "Platform/SoundKit/SoundDecoder.h"

namespace SoundKit {

// IT, MOD, S3M and XM tracker modules through libxmp, which loads the whole
// module from memory and renders it, once through, as 16-bit stereo at
// kRenderFrequency.
class XmpDecoder : public SoundDecoder {
public:
    static constexpr int32_t kRenderFrequency = 48000;
    // A module larger than this is refused (result 25).
    static constexpr uint64_t kMaxModuleBytes = 64u << 20;

    ~XmpDecoder() override;

    // Answers 25 when the library does not load the bytes as a module of a
    // tracker type, 54 when a stream has not brought all of it yet.
    static int32_t Open(std::unique_ptr<SoundDataReader> reader, std::unique_ptr<SoundDecoder>* decoder);

    const DecodedFormat& Format() const override { return m_Format; }
    int32_t Read(float* frames, uint32_t frameCount, uint32_t* framesRead) override;
    int32_t Seek(uint32_t frame) override;

private:
    XmpDecoder() = default;

    void* m_Context = nullptr;
    bool m_Loaded = false;
    bool m_Playing = false;
    std::vector<int16_t> m_Rendered;
    DecodedFormat m_Format;
    uint64_t m_Position = 0;
};

} // namespace SoundKit
