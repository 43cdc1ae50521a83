/*
 * Times BlitPixels and, for each conversion, a direct loop or memcpy over images of the same size
 * and layout. Every image owns its bytes and a surface that describes them: the engine runs go
 * through the surface, the hand-written ones index the bytes themselves. Images are built before
 * the timed loop, and each iteration ends by clobbering memory so that the pixel writes count as
 * used.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/textures/images/BlitPixels.h"

// The blit engine on 1024 x 1024 images against what a hand-written loop for
// the one conversion costs: RGB 5-6-5 into 32-bit ARGB (a dedicated row
// function), bytes R, G, B, A into bytes B, G, R, A (the general masked
// function), a same-layout copy against memcpy, and a 2048 x 2048 image
// filtered bilinearly to half size against a plain 2 x 2 box filter.
namespace {

constexpr int kSize = 1024;

// The masks are given in the order red, green, blue, alpha. Red takes the top 5 bits, green the
// middle 6, blue the low 5, and a zero mask means no alpha.
PixelFormatDesc RGB565() { return MakePixelFormatDesc(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger); }
// On a little-endian machine the low byte comes first in memory, so these masks describe bytes B,
// G, R, A; the masks of RGBA32 describe R, G, B, A.
PixelFormatDesc ARGB32() { return MakePixelFormatDesc(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelFormatInteger); }
PixelFormatDesc RGBA32() { return MakePixelFormatDesc(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPixelFormatInteger); }

// The surface points into this object's own vector, so a copied Image would still refer to the
// first one's pixels. Pass it by reference.
struct Image {
    // Casting to size_t first keeps the product out of int arithmetic. The 16 bytes at the end lie
    // beyond the last row and belong to no pixel.
    Image(int size, const PixelFormatDesc& format) : bytes(size_t(size) * size * format.BytesPerPixel() + 16)
    {
        uint32_t seed = 12345;
        for (uint8_t& b : bytes)
        {
            seed = seed * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat after short
            // periods. The fixed seed gives every run the same pixels.
            b = uint8_t(seed >> 24);
        }
        surface.width = size;
        surface.height = size;
        surface.rowBytes = size * format.BytesPerPixel();
        surface.format = format;
        surface.data = bytes.data();
    }
    std::vector<uint8_t> bytes;
    BlitSurface surface;
};

// The destination can be const although its pixels change: constness covers the surface's pointer,
// not the bytes behind it.
void RunBlit(benchmark::State& state, const Image& destination, const Image& source, BlitScaleMode mode)
{
    for (auto _ : state)
    {
        BlitPixels(destination.surface, source.surface, mode);
        benchmark::ClobberMemory();
    }
}

void BM_BlitRGB565ToARGB32(benchmark::State& state)
{
    const Image source(kSize, RGB565());
    const Image destination(kSize, ARGB32());
    RunBlit(state, destination, source, kBlitCopy);
}
BENCHMARK(BM_BlitRGB565ToARGB32)->Unit(benchmark::kMicrosecond);

void BM_HandRGB565ToARGB32(benchmark::State& state)
{
    const Image source(kSize, RGB565());
    Image destination(kSize, ARGB32());
    for (auto _ : state)
    {
        for (int y = 0; y < kSize; ++y)
        {
            const uint8_t* s = source.bytes.data() + size_t(y) * kSize * 2;
            uint8_t* d = destination.bytes.data() + size_t(y) * kSize * 4;
            for (int x = 0; x < kSize; ++x)
            {
                uint16_t p;
                std::memcpy(&p, s + x * 2, 2);
                // Moves each field to the top of its 8-bit channel and leaves the low bits zero,
                // with alpha forced to full. For example 0xFFFF becomes 0xFFF8FCF8, not pure
                // white.
                const uint32_t out = 0xFF000000u | uint32_t(p & 0xF800) << 8 | uint32_t(p & 0x07E0) << 5 |
                                     uint32_t(p & 0x001F) << 3;
                std::memcpy(d + x * 4, &out, 4);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HandRGB565ToARGB32)->Unit(benchmark::kMicrosecond);

void BM_BlitRGBA32ToBGRA32(benchmark::State& state)
{
    const Image source(kSize, RGBA32());
    const Image destination(kSize, ARGB32());
    RunBlit(state, destination, source, kBlitCopy);
}
BENCHMARK(BM_BlitRGBA32ToBGRA32)->Unit(benchmark::kMicrosecond);

void BM_HandRGBA32ToBGRA32(benchmark::State& state)
{
    const Image source(kSize, RGBA32());
    Image destination(kSize, ARGB32());
    for (auto _ : state)
    {
        for (int y = 0; y < kSize; ++y)
        {
            const uint8_t* s = source.bytes.data() + size_t(y) * kSize * 4;
            uint8_t* d = destination.bytes.data() + size_t(y) * kSize * 4;
            for (int x = 0; x < kSize; ++x)
            {
                uint32_t p;
                std::memcpy(&p, s + x * 4, 4);
                // Green and alpha stay in place while red and blue change ends: 0x44332211 becomes
                // 0x44112233.
                const uint32_t out = (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
                std::memcpy(d + x * 4, &out, 4);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HandRGBA32ToBGRA32)->Unit(benchmark::kMicrosecond);

void BM_BlitSameLayoutCopy(benchmark::State& state)
{
    const Image source(kSize, ARGB32());
    const Image destination(kSize, ARGB32());
    RunBlit(state, destination, source, kBlitCopy);
}
BENCHMARK(BM_BlitSameLayoutCopy)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameLayout(benchmark::State& state)
{
    const Image source(kSize, ARGB32());
    Image destination(kSize, ARGB32());
    for (auto _ : state)
    {
        // One call can cover the whole image because rows follow each other without padding, 1024
        // * 4 bytes apart.
        std::memcpy(destination.bytes.data(), source.bytes.data(), size_t(kSize) * kSize * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpySameLayout)->Unit(benchmark::kMicrosecond);

void BM_BlitBilinearHalfSize(benchmark::State& state)
{
    const Image source(kSize * 2, ARGB32());
    const Image destination(kSize, ARGB32());
    RunBlit(state, destination, source, kBlitBilinear);
}
BENCHMARK(BM_BlitBilinearHalfSize)->Unit(benchmark::kMicrosecond);

void BM_BoxFilterHalfSize(benchmark::State& state)
{
    const Image source(kSize * 2, ARGB32());
    Image destination(kSize, ARGB32());
    const size_t sourceRow = size_t(kSize) * 2 * 4;
    for (auto _ : state)
    {
        for (int y = 0; y < kSize; ++y)
        {
            // Row y of the result reads source rows 2y and 2y + 1, so the last one, 1023, reads
            // 2046 and 2047.
            const uint8_t* top = source.bytes.data() + size_t(y) * 2 * sourceRow;
            const uint8_t* bottom = top + sourceRow;
            uint8_t* d = destination.bytes.data() + size_t(y) * kSize * 4;
            for (int x = 0; x < kSize; ++x)
                for (int c = 0; c < 4; ++c)
                    d[x * 4 + c] = uint8_t((top[x * 8 + c] + top[x * 8 + 4 + c] + bottom[x * 8 + c] +
                                            bottom[x * 8 + 4 + c]) >> 2);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoxFilterHalfSize)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
