/*
 * Checks the arithmetic and copying behind texture memory layout: mip counts and byte sizes,
 * filling a mip chain, moving block-compressed rows and padding image edges. Levels lie back to
 * back in one buffer, so the size functions and BuildMipChain have to agree on offsets. Expected
 * bytes are worked out by hand or taken from BlitImage, and buffers often start as 0xEE so that
 * stray or lacking writes show.
 */
#include "Runtime/textures/images/ImageLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/TextureFormat.h"

namespace {

class ImageLayoutTest : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

}  // namespace

TEST_F(ImageLayoutTest, MipCountsAndChainSizes)
{
    EXPECT_EQ(CalculateMipCount(0, 0, 0), 0);
    EXPECT_EQ(CalculateMipCount(1, 1, 1), 1);
    // The largest dimension decides, halved down to 1: 256 takes 9 levels, and 9 goes 9, 4, 2, 1.
    // Zero or negative dimensions alone add nothing.
    EXPECT_EQ(CalculateMipCount(256, 16, 1), 9);
    EXPECT_EQ(CalculateMipCount(3, 5, 9), 4);
    EXPECT_EQ(CalculateMipCount(INT32_MAX, -4, 0), 31);

    EXPECT_EQ(MipChainByteSize(4, 4, TextureFormat::RGBA32, 3), 64 + 16 + 4);
    EXPECT_EQ(MipChainByteSize(4, 4, TextureFormat::RGBA32, 0), 0);
    EXPECT_EQ(MipChainByteSize(0, 4, TextureFormat::RGBA32, 3), 0);
    // DXT1 stores 4 x 4 blocks of 8 bytes: 8 x 8 is four blocks, and 4 x 4, 2 x 2 and 1 x 1 still
    // take a whole block each.
    EXPECT_EQ(MipChainByteSize(8, 8, TextureFormat::DXT1, 4), 32 + 8 + 8 + 8);
    EXPECT_EQ(FullMipChainByteSize(4, 2, TextureFormat::Alpha8), 8 + 2 + 1);
    // 2^32 pixels of 16 bytes are 2^36 bytes, far beyond a 32-bit result.
    EXPECT_EQ(MipChainByteSize(65536, 65536, TextureFormat::ARGBFloat, 1), int64_t(1) << 36)
        << "computed in 64 bits";
    // 24-bit formats count 4 bytes per pixel here, 6 * 4 = 24, while RGB565 keeps its 2.
    EXPECT_EQ(UploadImageByteSize(3, 2, TextureFormat::RGB24), 24);
    EXPECT_EQ(UploadImageByteSize(3, 2, TextureFormat::BGR24), 24);
    EXPECT_EQ(UploadImageByteSize(3, 2, TextureFormat::RGB565), 12);
}

TEST_F(ImageLayoutTest, BuildMipChainHalvesLevelsAndAveragesSlicePairs)
{
    // 4 x 4 x 3 RGBA32: slices filled with 40, 80 and 200; level 1 is 2 x 2 x 1.
    const int64_t slice = 4 * 4 * 4;
    // Room for three slices of 64 bytes, then level 1 with 16 bytes at offset 192 and level 2 with
    // 4 at 208. The caller provides the whole chain, and level 0 must be filled in first.
    std::vector<uint8_t> chain(size_t(slice * 3 + 2 * 2 * 4 + 4), 0xEE);
    std::memset(chain.data(), 40, size_t(slice));
    std::memset(chain.data() + slice, 80, size_t(slice));
    std::memset(chain.data() + 2 * slice, 200, size_t(slice));
    BuildMipChain(chain.data(), 4, 4, 3, TextureFormat::RGBA32);
    // Depth 3 halves to 1, so only one pair of slices is averaged: (40 + 80) / 2 = 60. Mixing in
    // the third slice would give about 106.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(chain[size_t(3 * slice + i)], 60) << "slices 0 and 1 only, slice 2 unused";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(chain[size_t(3 * slice + 16 + i)], 60);

    // A 2 x 1 image: level 1 is the bilinear half.
    std::vector<uint8_t> flat = {0, 100, 0xEE};
    BuildMipChain(flat.data(), 2, 1, 1, TextureFormat::Alpha8);
    // The average of 0 and 100, written right after the two pixels of level 0.
    EXPECT_EQ(flat[2], 50);
}

TEST_F(ImageLayoutTest, BuildMipChainFiltersEveryFormatLikeTheBlitEngine)
{
    for (int32_t format : {int32_t(TextureFormat::RGBA32), int32_t(TextureFormat::ARGB32),
                           int32_t(TextureFormat::RGB24), int32_t(TextureFormat::RGBA4444)})
    {
        SCOPED_TRACE(format);
        const int32_t bytesPerPixel = TextureFormatBytesPerPixel(format);
        std::vector<uint8_t> chain(size_t(FullMipChainByteSize(9, 6, format)) + 16);
        uint32_t seed = 7;
        for (int i = 0; i < 9 * 6 * bytesPerPixel; ++i)
        {
            // A simple generator that wraps at 32 bits. The top byte is used because the low bits
            // of such a sequence repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            chain[size_t(i)] = uint8_t(seed >> 24);
        }
        std::vector<uint8_t> expected(4 * 3 * size_t(bytesPerPixel) + 16);
        // The reference is one bilinear blit from 9 x 6 to 4 x 3. The odd width matters, as 9 does
        // not halve evenly and the filter has to place its samples as the blit does.
        BlitImage(PixelImageRef(4, 3, 4 * bytesPerPixel, format, expected.data()),
                  PixelImageRef(9, 6, 9 * bytesPerPixel, format, chain.data()), kBlitBilinear);
        BuildMipChain(chain.data(), 9, 6, 1, format);
        // Level 1 starts right after the 54 pixels of level 0 and holds 12.
        EXPECT_EQ(0, std::memcmp(chain.data() + 9 * 6 * bytesPerPixel, expected.data(), size_t(12 * bytesPerPixel)));
    }
}

TEST_F(ImageLayoutTest, BlockRowsCopyWhatFitsAndZeroTheRest)
{
    // 8 x 8 DXT1 (2 x 2 blocks) into 12 x 12 (3 x 3 blocks).
    std::vector<uint8_t> source(32);
    // Values 1 to 32, so a copied byte can be taken for neither a cleared 0 nor the 0xEE filling.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> destination(72, 0xEE);
    CopyBlockImageRows(TextureFormat::DXT1, source.data(), 8, 8, destination.data(), 12, 12, true);
    // A source row is two blocks, 16 bytes, and a destination row three, 24 bytes. The second
    // source row therefore goes from offset 16 to offset 24.
    EXPECT_EQ(0, std::memcmp(destination.data(), source.data(), 16));
    EXPECT_EQ(0, std::memcmp(destination.data() + 24, source.data() + 16, 16));
    // First and last byte of each cleared stretch: 16 to 23 and 40 to 47 end the copied rows, and
    // 48 to 71 is the third row.
    for (size_t i : {16u, 23u, 40u, 47u, 48u, 71u})
        EXPECT_EQ(destination[i], 0) << i;

    // Into a smaller level: only what fits.
    std::vector<uint8_t> small(8 + 16, 0xEE);
    CopyBlockImageRows(TextureFormat::DXT1, source.data(), 8, 8, small.data(), 4, 4, true);
    EXPECT_EQ(0, std::memcmp(small.data(), source.data(), 8));
    EXPECT_EQ(small[8], 0xEE);

    // DXT1 to DXT5: an opaque alpha half before each colour block.
    std::vector<uint8_t> dxt5(3 * 16, 0xEE);
    const uint8_t* end = ExpandDXT1ToDXT5(source.data(), 8, 4, dxt5.data(), 12);
    // The result points just past the source bytes used: 8 x 4 is two blocks of 8 bytes.
    EXPECT_EQ(end, source.data() + 16);
    EXPECT_EQ(dxt5[0], 0xFF);
    EXPECT_EQ(dxt5[7], 0xFF);
    EXPECT_EQ(0, std::memcmp(dxt5.data() + 8, source.data(), 8));
    EXPECT_EQ(0, std::memcmp(dxt5.data() + 24, source.data() + 8, 8));
    // The third block of the wider destination row is left alone, not cleared.
    EXPECT_EQ(dxt5[32], 0xEE);
    // Zero height uses no source, so the start comes back.
    EXPECT_EQ(ExpandDXT1ToDXT5(source.data(), 8, 0, dxt5.data(), 8), source.data());
}

TEST_F(ImageLayoutTest, PadImageEdgesRepeatsTheLastUsedColumnAndRow)
{
    uint8_t bytes[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PadImageEdges(PixelImageRef(4, 4, 4, TextureFormat::Alpha8, bytes), 2, 2);
    // The used part is 1 2 over 3 4. Each row repeats its last used pixel, and the rows below
    // repeat the padded row 3 4 4 4.
    const uint8_t expected[16] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(0, std::memcmp(bytes, expected, 16));
    // A used width of 5 exceeds the image's 4, and the call then changes nothing. Padding rows
    // alone would have overwritten rows 1 to 3 with 1 2 2 2.
    PadImageEdges(PixelImageRef(4, 4, 4, TextureFormat::Alpha8, bytes), 5, 1);
    EXPECT_EQ(0, std::memcmp(bytes, expected, 16));

    // 3-byte pixels, seven of them padded after two used ones.
    std::vector<uint8_t> wide(9 * 3 * 2, 0);
    for (int i = 0; i < 6; ++i)
        wide[size_t(i)] = uint8_t(10 + i);
    PadImageEdges(PixelImageRef(9, 2, 27, TextureFormat::RGB24, wide.data()), 2, 1);
    // The last used pixel is bytes 3 to 5, holding 13, 14 and 15, and must be repeated as a whole
    // pixel.
    for (int x = 2; x < 9; ++x)
        EXPECT_EQ(0, std::memcmp(wide.data() + x * 3, wide.data() + 3, 3)) << x;
    // With one used row, the second must equal the first including its padding.
    EXPECT_EQ(0, std::memcmp(wide.data() + 27, wide.data(), 27));
}
