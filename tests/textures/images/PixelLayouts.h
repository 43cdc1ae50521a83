#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/textures/images/BlitSurface.h"

// The layouts the blit tests use, and a small owning test image.
namespace PixelLayouts {
inline PixelFormatDesc RGB565() { return MakePixelFormatDesc(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger); }
inline PixelFormatDesc BGR24() { return MakePixelFormatDesc(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelFormatInteger); }
inline PixelFormatDesc RGB24() { return MakePixelFormatDesc(24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelFormatInteger); }
inline PixelFormatDesc ARGB4444() { return MakePixelFormatDesc(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger); }
// 32-bit ARGB, bytes B, G, R, A.
inline PixelFormatDesc ARGB32() { return MakePixelFormatDesc(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelFormatInteger); }
// Bytes R, G, B, A: not one of the standard layouts.
inline PixelFormatDesc RGBA32() { return MakePixelFormatDesc(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPixelFormatInteger); }
// Bytes A, R, G, B.
inline PixelFormatDesc ARGBBytes() { return MakePixelFormatDesc(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, kPixelFormatInteger); }
inline PixelFormatDesc Luminance8()
{
    return MakePixelFormatDesc(8, 0, 0, 0xFF, 0, kPixelFormatInteger | kPixelFormatSingleChannel);
}
inline PixelFormatDesc Alpha8()
{
    PixelFormatDesc desc;
    desc.flags = 0x88000008u;
    desc.alphaMask = 0xFF;
    CountMaskBits(0xFF, desc.bitCounts[kPixelChannelAlpha], desc.topBits[kPixelChannelAlpha]);
    for (int c = 0; c < 3; ++c)
        CountMaskBits(0, desc.bitCounts[c], desc.topBits[c]);
    return desc;
}
// Half channels R, G, B, A at elements 0 to 3.
inline PixelFormatDesc RGBAHalf() { return MakePixelFormatDesc(64, 1, 2, 4, 8, kPixelFormatHalf); }
// Float channels A, R, G, B at elements 0 to 3.
inline PixelFormatDesc ARGBFloat() { return MakePixelFormatDesc(128, 2, 4, 8, 1, kPixelFormatFloat); }
}  // namespace PixelLayouts

// An image over its own bytes, rows padded by rowPadding bytes and starting
// offset bytes into the buffer (to misalign rows); spare bytes are 0xEE.
struct TestImage {
    TestImage(int32_t width, int32_t height, const PixelFormatDesc& format, int32_t rowPadding = 0, int32_t offset = 0)
        : bytes(size_t(offset + (width * format.BytesPerPixel() + rowPadding) * height + 16), 0xEE)
    {
        surface.width = width;
        surface.height = height;
        surface.rowBytes = width * format.BytesPerPixel() + rowPadding;
        surface.format = format;
        surface.data = bytes.data() + offset;
    }
    uint8_t* Pixel(int32_t x, int32_t y) { return surface.data + y * surface.rowBytes + x * surface.format.BytesPerPixel(); }
    uint32_t Get(int32_t x, int32_t y)
    {
        uint32_t v = 0;
        std::memcpy(&v, Pixel(x, y), size_t(surface.format.BytesPerPixel() > 4 ? 4 : surface.format.BytesPerPixel()));
        return v;
    }
    void Set(int32_t x, int32_t y, uint32_t v)
    {
        std::memcpy(Pixel(x, y), &v, size_t(surface.format.BytesPerPixel() > 4 ? 4 : surface.format.BytesPerPixel()));
    }
    void SetFloats(int32_t x, int32_t y, const float* values, int count) { std::memcpy(Pixel(x, y), values, size_t(count) * 4); }
    float GetFloat(int32_t x, int32_t y, int element)
    {
        float f;
        std::memcpy(&f, Pixel(x, y) + element * 4, 4);
        return f;
    }
    uint16_t GetHalf(int32_t x, int32_t y, int element)
    {
        uint16_t h;
        std::memcpy(&h, Pixel(x, y) + element * 2, 2);
        return h;
    }

    std::vector<uint8_t> bytes;
    BlitSurface surface;
};
