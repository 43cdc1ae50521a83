/*
 * Checks blits in which at least one side holds 32-bit floats or 16-bit halves: conversion to and
 * from bytes, channel reordering, bilinear scaling and the refused combinations. The tests fill
 * small TestImage objects, pass their surfaces to BlitPixels and read the destination back by
 * element or packed pixel. In float and half layouts a channel mask is a single bit naming an
 * element, so masks 1, 2, 4 and 8 select elements 0 to 3. Where pixels must stay untouched, they
 * are compared with a byte snapshot or a value set beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/HalfFloatConversion.h"
#include "tests/ConsoleCapture.h"
#include "tests/textures/images/PixelLayouts.h"

using namespace PixelLayouts;

namespace {
// ConsoleCapture::Count is given these strings, so a message reworded in the blitter has to be
// reworded here too.
constexpr const char* kOnlyRGBAFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";
constexpr const char* kDifferentFormats = "Bilinear floating-point blitter is not supported for different pixel formats";
}  // namespace

TEST(BlitFloatPixels, FloatPixelsBecomeClampedRoundedBytes)
{
    // Float elements A, R, G, B.
    TestImage source(1, 1, ARGBFloat());
    // One value per edge case: NAN becomes 0, 1.5 clamps to 255, -0.2 clamps to 0, and 0.5 x 255 =
    // 127.5 rounds up to 128.
    const float pixel[4] = {NAN, 1.5f, -0.2f, 0.5f};
    source.SetFloats(0, 0, pixel, 4);
    for (const PixelFormatDesc& layout : {ARGB32(), RGBA32(), ARGBBytes()})
    {
        TestImage destination(1, 1, layout);
        BlitPixels(destination.surface, source.surface, kBlitCopy);
        const uint8_t* bytes = destination.Pixel(0, 0);
        // Red 255, green 0, blue 128, alpha 0, wherever the layout keeps them.
        const uint8_t expected[4] = {255, 0, 128, 0};
        // The top bit of a mask divided by 8 gives the byte that holds the channel in
        // little-endian memory: mask 0x00FF0000 has top bit 23, so byte 2.
        const uint32_t masks[4] = {layout.redMask, layout.greenMask, layout.blueMask, layout.alphaMask};
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(bytes[(31 - __builtin_clz(masks[c])) / 8], expected[c]) << c;
    }
}

TEST(BlitFloatPixels, BytesBecomeUnitFloatsAndHalves)
{
    for (const PixelFormatDesc& layout : {ARGB32(), RGBA32()})
    {
        TestImage source(1, 1, layout);
        // Alpha 0x80, red 0xFF, green and blue 0.
        const uint32_t value = (0x80u << ((31 - __builtin_clz(layout.alphaMask)) - 7)) |
                               (0xFFu << ((31 - __builtin_clz(layout.redMask)) - 7));
        source.Set(0, 0, value);
        TestImage floats(1, 1, ARGBFloat());
        BlitPixels(floats.surface, source.surface, kBlitCopy);
        EXPECT_EQ(floats.GetFloat(0, 0, 1), 1.0f);
        EXPECT_EQ(floats.GetFloat(0, 0, 2), 0.0f);
        EXPECT_EQ(floats.GetFloat(0, 0, 3), 0.0f);
        EXPECT_FLOAT_EQ(floats.GetFloat(0, 0, 0), 128.0f / 255.0f);

        TestImage halves(1, 1, RGBAHalf());
        BlitPixels(halves.surface, source.surface, kBlitCopy);
        EXPECT_EQ(halves.GetHalf(0, 0, 0), 0x3C00);
        EXPECT_EQ(halves.GetHalf(0, 0, 1), 0);
        EXPECT_EQ(halves.GetHalf(0, 0, 3), FloatToHalf(128 * 0.003921569f));
    }
    // No alpha in the source: opaque.
    TestImage rgb(1, 1, RGB565());
    // Only blue is set. Its 31 widens to 248, not 255, because the three low bits stay zero, hence
    // 248 in the expected half below.
    rgb.Set(0, 0, 0x001F);
    TestImage halves(1, 1, RGBAHalf());
    BlitPixels(halves.surface, rgb.surface, kBlitCopy);
    EXPECT_EQ(halves.GetHalf(0, 0, 2), FloatToHalf(248 * 0.003921569f));
    EXPECT_EQ(halves.GetHalf(0, 0, 3), 0x3C00);
}

TEST(BlitFloatPixels, HalfAndFloatReorderChannelsOverTheOverlap)
{
    TestImage halves(3, 2, RGBAHalf());
    const uint16_t pixel[4] = {0x3C00, 0x3800, 0x0000, 0xBC00};  // R 1, G 0.5, B 0, A -1
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            std::memcpy(halves.Pixel(x, y), pixel, 8);
    TestImage floats(2, 3, ARGBFloat());
    const std::vector<uint8_t> before = floats.bytes;
    // The images overlap in 2 x 2 pixels: the source's third column is not used, and the
    // destination's third row must keep its old bytes. Alpha -1 arrives unchanged, so this path
    // does not clamp.
    BlitPixels(floats.surface, halves.surface, kBlitCopy);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
        {
            if (y == 2)
            {
                EXPECT_EQ(std::memcmp(floats.Pixel(x, y), &before[size_t(floats.Pixel(x, y) - floats.bytes.data())], 16), 0);
                continue;
            }
            EXPECT_EQ(floats.GetFloat(x, y, 0), -1.0f);
            EXPECT_EQ(floats.GetFloat(x, y, 1), 1.0f);
            EXPECT_EQ(floats.GetFloat(x, y, 2), 0.5f);
            EXPECT_EQ(floats.GetFloat(x, y, 3), 0.0f);
        }

    // Back to half; a float layout without alpha gives alpha 1.
    TestImage back(1, 1, RGBAHalf());
    BlitPixels(back.surface, floats.surface, kBlitCopy);
    EXPECT_EQ(back.GetHalf(0, 0, 0), 0x3C00);
    EXPECT_EQ(back.GetHalf(0, 0, 3), 0xBC00);
    // An alpha mask of 0 leaves element 3 without a channel. The 9.0 stored there must be ignored
    // and alpha must come out as 1 (0x3C00).
    TestImage rgbFloat(1, 1, MakePixelFormatDesc(128, 1, 2, 4, 0, kPixelFormatFloat));
    const float rgb[4] = {0.25f, 0.5f, 0.75f, 9.0f};
    rgbFloat.SetFloats(0, 0, rgb, 4);
    BlitPixels(back.surface, rgbFloat.surface, kBlitCopy);
    EXPECT_EQ(back.GetHalf(0, 0, 0), 0x3400);
    EXPECT_EQ(back.GetHalf(0, 0, 3), 0x3C00);
}

TEST(BlitFloatPixels, FloatIntoAnotherIntegerLayoutWritesOnlyTheOverlap)
{
    TestImage floats(2, 1, ARGBFloat());
    const float pixel[4] = {1.0f, 1.0f, 0.0f, 1.0f};  // opaque magenta
    floats.SetFloats(0, 0, pixel, 4);
    floats.SetFloats(1, 0, pixel, 4);
    TestImage destination(4, 2, RGB565());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            destination.Set(x, y, 0x1234);
    // Red and blue at 1.0 become 31 each and green 0, giving 0xF81F. Only the two pixels of the
    // first row overlap; the rest keep 0x1234.
    BlitPixels(destination.surface, floats.surface, kBlitCopy);
    EXPECT_EQ(destination.Get(0, 0), 0xF81Fu);
    EXPECT_EQ(destination.Get(1, 0), 0xF81Fu);
    EXPECT_EQ(destination.Get(2, 0), 0x1234u);
    EXPECT_EQ(destination.Get(0, 1), 0x1234u);
}

TEST(BlitFloatPixels, FloatImagesScaleBilinearly)
{
    TestImage source(2, 1, ARGBFloat());
    const float black[4] = {0, 0, 0, 0}, white[4] = {1, 1, 1, 1};
    source.SetFloats(0, 0, black, 4);
    source.SetFloats(1, 0, white, 4);
    TestImage destination(4, 2, ARGBFloat());
    BlitPixels(destination.surface, source.surface, kBlitPoint);  // float scaling is always bilinear
    // Growing 2 pixels to 4 steps by 0x10000 / 3 = 0x5555, so the samples lie at 0, 0x5555, 0xAAAA
    // and 0xFFFF. The last stops just short of the white pixel.
    const float expected[4] = {0.0f, 0x5555 / 65536.0f, 0xAAAA / 65536.0f, 0xFFFF / 65536.0f};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int e = 0; e < 4; ++e)
                EXPECT_FLOAT_EQ(destination.GetFloat(x, y, e), expected[x]) << x << "," << y;

    // Bytes scaled through a float temporary, and a float image scaled into bytes.
    TestImage bytes(2, 1, ARGB32());
    bytes.Set(0, 0, 0xFF000000);
    bytes.Set(1, 0, 0xFFFFFFFF);
    BlitPixels(destination.surface, bytes.surface, kBlitBilinear);
    EXPECT_FLOAT_EQ(destination.GetFloat(2, 1, 1), 0xAAAA / 65536.0f);
    // Alpha is 0xFF in both source pixels, so blending must leave exactly 1.0 while red follows
    // the ramp.
    EXPECT_EQ(destination.GetFloat(2, 1, 0), 1.0f);
    TestImage small(4, 1, ARGB32());
    BlitPixels(small.surface, source.surface, kBlitBilinear);
    EXPECT_EQ(small.Get(0, 0), 0u);
    EXPECT_EQ(small.Get(3, 0), 0xFFFFFFFFu);
    // The result is rounded after filtering in float: 255 x 0x5555 / 65536 = 84.998 gives 85
    // (0x55), where the truncating byte filter gives 84.
    EXPECT_EQ(small.Get(1, 0), 0x55555555u);
}

TEST(BlitFloatPixels, UnsupportedScalingsReportAndWriteNothing)
{
    struct Case {
        PixelFormatDesc destination, source;
        const char* message;
    };
    // The first message covers pairs with no 32-bit float side; the second covers a float layout
    // paired with a half layout or with floats in another channel order.
    const Case cases[] = {
        {RGBAHalf(), RGBAHalf(), kOnlyRGBAFloat},   {ARGB32(), RGBAHalf(), kOnlyRGBAFloat},
        {RGBAHalf(), ARGB32(), kOnlyRGBAFloat},     {ARGBFloat(), RGBAHalf(), kDifferentFormats},
        {RGBAHalf(), ARGBFloat(), kDifferentFormats},
        {MakePixelFormatDesc(128, 1, 2, 4, 8, kPixelFormatFloat), ARGBFloat(), kDifferentFormats},
    };
    for (const Case& c : cases)
    {
        for (BlitScaleMode mode : {kBlitPoint, kBlitBilinear})
        {
            TestImage source(2, 2, c.source);
            TestImage destination(3, 3, c.destination);
            const std::vector<uint8_t> before = destination.bytes;
            ConsoleCapture console;
            BlitPixels(destination.surface, source.surface, mode);
            // Exactly one message is expected per blit, not one per row or pixel.
            EXPECT_EQ(ConsoleCapture::Count(c.message), 1u) << c.message;
            EXPECT_EQ(destination.bytes, before);
        }
    }
}

TEST(BlitFloatPixels, LayoutsWithElementsOutsideThePixelAreNotConverted)
{
    TestImage source(1, 1, ARGB32());
    source.Set(0, 0, 0xFFFFFFFF);
    // A 64-bit half layout claiming a fifth element.
    TestImage destination(1, 1, MakePixelFormatDesc(64, 1, 2, 4, 16, kPixelFormatHalf));
    const std::vector<uint8_t> before = destination.bytes;
    // Four halves fill the 64-bit pixel, so mask 16 names element 4 at byte 8, past its end. The
    // conversion has to be refused as a whole, since writing even the valid channels would change
    // the snapshot.
    BlitPixels(destination.surface, source.surface, kBlitCopy);
    EXPECT_EQ(destination.bytes, before);
}
