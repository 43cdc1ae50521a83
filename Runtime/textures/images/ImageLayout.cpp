/*
 * Works out the byte sizes of mip chains and fills or rearranges the levels themselves in buffers
 * the caller owns. Sizes are summed in 64 bits, and the sizes used for one level follow the same
 * halving rule when the chain is built, so offsets and totals agree. BuildMipChain walks the chain
 * once, each level being the source of the next, and hands the filtering to BlitImage. The block
 * functions move whole 4 x 4 blocks without decoding them, while PadImageEdges works on single
 * pixels of an uncompressed image.
 */
#include "Runtime/textures/images/ImageLayout.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

// Rounds down but stops at 1, so 5 gives 2 and 1 stays 1. Repeated halving gives the same sizes as
// the shifts in MipChainByteSize.
int32_t HalfSize(int32_t size) { return std::max(size / 2, 1); }

// Formats outside the list count as 16 bytes, even ones that are not block compressed, so callers
// have to pass a block format.
int32_t CompressedBlockBytes(int32_t format)
{
    switch (format)
    {
    case TextureFormat::DXT1:
    case TextureFormat::ETC1_RGB4:
    case TextureFormat::ATC_RGB4:
    case TextureFormat::EAC_R:
    case TextureFormat::EAC_R_SIGNED:
    case TextureFormat::ETC2_RGB4:
    case TextureFormat::ETC2_RGBA1:
        return 8;
    default:
        return 16;
    }
}

// The layout a level is halved in. Bilinear filtering treats every 8-bit
// channel alike, so the byte layouts filter to the same bytes through the
// blit engine's dedicated 32-bit and 24-bit layouts.
int32_t HalvingFormat(int32_t format)
{
    switch (format)
    {
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
        return TextureFormat::BGRA32;
    case TextureFormat::RGB24:
        return TextureFormat::BGR24;
    default:
        return format;
    }
}

// Slice k of a level of packed rows.
PixelImageRef Slice(uint8_t* level, int32_t width, int32_t height, int32_t format, int32_t k)
{
    // The row size is narrowed to 32 bits for the image's stride; BuildMipChain refuses wider rows
    // before coming here.
    const int64_t rowBytes = TextureFormatRowBytes(width, format);
    return PixelImageRef(width, height, int32_t(rowBytes), format, level + int64_t(k) * rowBytes * height);
}

// Halves a volume level: each output slice is the byte average of two input
// slices halved bilinearly.
void HalveVolume(uint8_t* level, uint8_t* next, int32_t width, int32_t height, int32_t depth, int32_t format,
                 int32_t w, int32_t h, int32_t d)
{
    const int64_t sliceBytes = ImageByteSize(w, h, format);
    const int64_t bytesPerPixel = TextureFormatBytesPerPixel(format);
    // Holds the second slice of each pair while the first is halved straight into the output. If
    // the allocation fails, this level is left unfilled and BuildMipChain still goes on to the
    // next one.
    auto* scratch = static_cast<uint8_t*>(
        ORVANE_MALLOC_NULL(MemoryLabel::TempAlloc, size_t(bytesPerPixel + sliceBytes)));
    if (scratch == nullptr)
        return;
    const PixelImageRef scratchImage(w, h, int32_t(w * bytesPerPixel), format, scratch);
    for (int32_t k = 0; k < d && 2 * k + 1 < depth; ++k)
    {
        const PixelImageRef output = Slice(next, w, h, format, k);
        BlitImage(output, Slice(level, width, height, format, 2 * k), kBlitBilinear);
        BlitImage(scratchImage, Slice(level, width, height, format, 2 * k + 1), kBlitBilinear);
        uint8_t* out = output.GetData();
        // The sum is taken in unsigned int, so it cannot wrap at 255, and the shift rounds down: 3
        // and 4 average to 3.
        for (int64_t i = 0; i < sliceBytes; ++i)
            out[i] = uint8_t((unsigned(scratch[i]) + out[i]) >> 1);
    }
    ORVANE_FREE(MemoryLabel::TempAlloc, scratch);
}

}  // namespace

int32_t CalculateMipCount(int32_t width, int32_t height, int32_t depth)
{
    // The 0 in the list turns negative sizes into an empty result. A largest size of 5 has bit
    // width 3, for the levels 5, 2 and 1.
    const uint32_t largest = uint32_t(std::max({width, height, depth, 0}));
    return largest == 0 ? 0 : int32_t(std::bit_width(largest));
}

int64_t MipChainByteSize(int32_t width, int32_t height, int32_t format, int32_t levels)
{
    if (width <= 0 || height <= 0 || levels <= 0)
        return 0;
    int64_t total = 0;
    // Stops at 32 because shifting a 32-bit size by 32 or more is undefined.
    for (int32_t i = 0; i < levels && i < 32; ++i)
    {
        const int64_t level = ImageByteSize(std::max(width >> i, 1), std::max(height >> i, 1), format);
        // A total past 64 bits is reported as INT64_MAX, which a caller's upper limit test will
        // still refuse.
        if (__builtin_add_overflow(total, level, &total))
            return INT64_MAX;
    }
    // Levels past 31 are all 1 x 1.
    if (levels > 32)
    {
        const int64_t rest = ImageByteSize(1, 1, format) * int64_t(levels - 32);
        if (__builtin_add_overflow(total, rest, &total))
            return INT64_MAX;
    }
    return total;
}

int64_t FullMipChainByteSize(int32_t width, int32_t height, int32_t format)
{
    return MipChainByteSize(width, height, format, CalculateMipCount(width, height, 1));
}

int64_t UploadImageByteSize(int32_t width, int32_t height, int32_t format)
{
    if (format == TextureFormat::RGB24 || format == TextureFormat::BGR24)
        format = TextureFormat::ARGB32;
    return ImageByteSize(width, height, format);
}

void BuildMipChain(uint8_t* levels, int32_t width, int32_t height, int32_t depth, int32_t format)
{
    // The buffer's length is not known here: it has to hold every level with all its slices, down
    // to 1 x 1 x 1.
    if (levels == nullptr || !IsPixelImageFormat(format) || width <= 0 || height <= 0 || depth <= 0 ||
        TextureFormatRowBytes(width, format) > INT32_MAX)
        return;
    const int32_t count = CalculateMipCount(width, height, depth);
    uint8_t* level = levels;
    // The substitute has as many bytes per pixel as the format it replaces, so level offsets do
    // not move, and source and output use it alike.
    format = HalvingFormat(format);
    for (int32_t i = 0; i + 1 < count; ++i)
    {
        const int32_t w = HalfSize(width), h = HalfSize(height), d = HalfSize(depth);
        // Levels lie back to back, so the next one starts after all slices of this one, computed
        // before the sizes are halved.
        uint8_t* next = level + ImageByteSize(width, height, format) * depth;
        if (depth < 2)
            BlitImage(Slice(next, w, h, format, 0), Slice(level, width, height, format, 0), kBlitBilinear);
        else
            HalveVolume(level, next, width, height, depth, format, w, h, d);
        width = w;
        height = h;
        depth = d;
        level = next;
    }
}

void CopyBlockImageRows(int32_t format, const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
                        uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight, bool zeroFill)
{
    if (source == nullptr || destination == nullptr)
        return;
    const int64_t blockBytes = CompressedBlockBytes(format);
    // Widened before the 3 is added, so sizes near the 32-bit limit do not overflow. A DXT1 width
    // of 10 gives 3 blocks, or 24 bytes.
    const int64_t sourceRow = (std::max<int64_t>(sourceWidth, 0) + 3) / 4 * blockBytes;
    const int64_t destinationRow = (std::max<int64_t>(destinationWidth, 0) + 3) / 4 * blockBytes;
    const int64_t sourceRows = (std::max<int64_t>(sourceHeight, 0) + 3) / 4;
    const int64_t destinationRows = (std::max<int64_t>(destinationHeight, 0) + 3) / 4;
    const int64_t copied = std::min(sourceRow, destinationRow);
    for (int64_t row = 0; row < std::min(sourceRows, destinationRows); ++row)
    {
        uint8_t* out = destination + row * destinationRow;
        std::memcpy(out, source + row * sourceRow, size_t(copied));
        // Going from DXT1 width 10 to width 20 copies 24 bytes of a 40-byte row and clears the
        // other 16.
        if (zeroFill)
            std::memset(out + copied, 0, size_t(destinationRow - copied));
    }
    if (zeroFill && destinationRows > sourceRows)
        std::memset(destination + sourceRows * destinationRow, 0, size_t((destinationRows - sourceRows) * destinationRow));
}

const uint8_t* ExpandDXT1ToDXT5(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination,
                                int32_t destinationWidth)
{
    if (height <= 0 || width <= 0)
        return source;
    const int64_t blocks = (int64_t(width) + 3) / 4;
    const int64_t destinationBlocks = (std::max<int64_t>(destinationWidth, 0) + 3) / 4;
    const int64_t rows = (int64_t(height) + 3) / 4;
    for (int64_t row = 0; row < rows; ++row)
    {
        uint8_t* out = destination + row * destinationBlocks * 16;
        for (int64_t b = 0; b < std::min(blocks, destinationBlocks); ++b)
        {
            // A DXT5 block is 8 bytes of alpha followed by 8 of colour. With all bits set, both
            // alpha endpoints are 255 and each pixel has index 7, which means 255 when the first
            // endpoint is not the larger.
            std::memset(out + b * 16, 0xFF, 8);
            std::memcpy(out + b * 16 + 8, source + b * 8, 8);
        }
        // Steps over the full source row, including blocks that did not fit the output, so the
        // returned pointer is right for data that follows. A 10 x 6 level advances by 2 rows of 24
        // bytes.
        source += blocks * 8;
    }
    return source;
}

void PadImageEdges(const PixelImageRef& image, int32_t usedWidth, int32_t usedHeight)
{
    if (image.IsEmpty() || usedWidth <= 0 || usedHeight <= 0 || usedWidth > image.GetWidth() ||
        usedHeight > image.GetHeight())
        return;
    const int64_t bytesPerPixel = TextureFormatBytesPerPixel(image.GetFormat());
    const size_t padding = size_t(image.GetWidth() - usedWidth) * size_t(bytesPerPixel);
    for (int32_t y = 0; y < usedHeight && padding != 0; ++y)
    {
        uint8_t* fill = image.GetRow(y) + usedWidth * bytesPerPixel;
        std::memcpy(fill, fill - bytesPerPixel, size_t(bytesPerPixel));
        // The pixels copied so far are copied again after themselves.
        for (size_t filled = size_t(bytesPerPixel); filled < padding;)
        {
            // The run at most doubles what is filled and never exceeds it, so the two ranges do
            // not overlap, as memcpy requires. With 12 bytes to fill and 4-byte pixels, the filled
            // size goes 4, 8, 12.
            const size_t run = std::min(filled, padding - filled);
            std::memcpy(fill + filled, fill, run);
            filled += run;
        }
    }
    // Read after the columns are padded, so the copied rows carry the repeated last pixel into the
    // corner as well.
    const uint8_t* lastRow = image.GetRow(usedHeight - 1);
    for (int32_t y = usedHeight; y < image.GetHeight(); ++y)
        std::memcpy(image.GetRow(y), lastRow, size_t(image.GetWidth() * bytesPerPixel));
}
