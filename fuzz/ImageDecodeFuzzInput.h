#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/ImageDecodeDestination.h"
#include "Runtime/textures/images/ImagePixelAccess.h"
#include "Runtime/textures/images/JPEGCodec.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "Runtime/textures/images/PVRTCDecoder.h"

// Feeds one input to the image decoders the way scripts and web requests
// reach them. The first byte selects the decoder (value mod 3) and, with its
// top bit, the compressing row layout:
//   0: PNG bytes, 1: JPEG bytes (the rest of the input, either into an image),
//   2: a compressed level: format selector, width and height (16 bits each,
//      little-endian), then the level's bytes, through the block decoder and
//      the DXT pixel reads.
// Destinations and levels are capped at 256 x 256 pixels (in any shape, so a
// level 65535 wide still decodes): every decoding path is reached at that size,
// and a larger cap spends the fuzzer's time filling and freeing pixels rather
// than decoding. The engine keeps its own bounds (Texture2D::InitTexture).
// Shared by the libFuzzer target and the corpus replay test.

constexpr int32_t kImageDecodeFuzzMaxPixels = 256 * 256;

inline void StartImageDecodeFuzzRuntime()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        return true;
    }();
    (void)started;
}

// A PixelImage destination that refuses images past the cap, and (for the
// compressing layouts) answers the RGBA32 rows the decoders write then.
class CappedImageDestination : public ImageDecodeDestination {
public:
    PixelImageRef PrepareImage(int32_t width, int32_t height, int32_t format) override
    {
        if (width <= 0 || height <= 0 || int64_t(width) * height > kImageDecodeFuzzMaxPixels)
            return PixelImageRef();
        const bool compressed = format == TextureFormat::DXT1 || format == TextureFormat::DXT5;
        m_Image.Reinitialize(width, height, compressed ? int32_t(TextureFormat::RGBA32) : format);
        return m_Image;
    }
    const PixelImage& Image() const { return m_Image; }

private:
    PixelImage m_Image;
};

// The formats a level may claim: the decoded ones, the DXT pixel reads and
// some the decoder refuses.
constexpr int32_t kImageDecodeFuzzFormats[] = {
    TextureFormat::PVRTC_RGB2, TextureFormat::PVRTC_RGBA2, TextureFormat::PVRTC_RGB4, TextureFormat::PVRTC_RGBA4,
    TextureFormat::ETC2_RGB4,  TextureFormat::ETC2_RGBA1,  TextureFormat::ETC2_RGBA8, TextureFormat::DXT1,
    TextureFormat::DXT3,       TextureFormat::DXT5,        TextureFormat::ETC1_RGB4,  TextureFormat::ASTC_4x4,
};

inline void FeedCompressedLevel(const uint8_t* data, size_t size)
{
    if (size < 5)
        return;
    const int32_t format = kImageDecodeFuzzFormats[data[0] % std::size(kImageDecodeFuzzFormats)];
    const int32_t width = int32_t(data[1] | data[2] << 8);
    const int32_t height = int32_t(data[3] | data[4] << 8);
    // The level as a buffer of exactly its bytes, so a read past it is caught.
    const size_t levelSize = size - 5;
    std::unique_ptr<uint8_t[]> level(new uint8_t[levelSize > 0 ? levelSize : 1]);
    std::copy(data + 5, data + size, level.get());
    if (int64_t(width) * height > kImageDecodeFuzzMaxPixels)
        return;
    auto pixels = std::make_unique_for_overwrite<uint8_t[]>(size_t(width) * size_t(height) * 4 + 1);
    DecompressBlockImage(format, width, height, 0, level.get(), levelSize, width, height, pixels.get());

    // DXT pixel reads need the whole level.
    if (format >= TextureFormat::DXT1 && format <= TextureFormat::DXT5 && width > 0 && height > 0 &&
        ImageByteSize(width, height, format) <= int64_t(levelSize))
    {
        ColorRGBA colours[16];
        GetImagePixel32(level.get(), width, height, format, false, -1, height);
        GetImagePixelBilinear(level.get(), width, height, format, false, 0.49f, 0.51f);
        GetImagePixelBlock(level.get(), width, height, format, width / 3, height / 3, std::min(width - width / 3, 4),
                           std::min(height - height / 3, 4), colours);
    }
}

inline int FeedImageDecodeInput(const uint8_t* data, size_t size)
{
    StartImageDecodeFuzzRuntime();
    if (size == 0)
        return 0;
    const int selector = data[0] % 3;
    const bool compress = (data[0] & 0x80) != 0;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size - 1 > 0 ? size - 1 : 1]);
    std::copy(data + 1, data + size, bytes.get());
    CappedImageDestination destination;
    switch (selector)
    {
    case 0:
        DecodePNGImage(bytes.get(), size - 1, destination, compress);
        break;
    case 1:
        DecodeJPEGImage(bytes.get(), size - 1, destination, compress);
        break;
    default:
        FeedCompressedLevel(data + 1, size - 1);
        break;
    }
    return 0;
}
