/*
 * Times PNG and JPEG decoding in pairs, the engine's decoder beside a hand-written libpng or
 * libjpeg loop over the same encoded bytes. Each file is encoded once, on first use, and kept in a
 * function-local static, so encoding stays outside the timed loops. Both library loops fill their
 * buffer from the last row upwards. The PNG loop reports failures through setjmp and a false
 * result.
 */
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/JPEGCodec.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "textures/images/EncodedImageFixtures.h"

// Decoding a 1024 x 1024 PNG (RGBA) and JPEG (colour) into an image against
// the libraries' own read loops with the same settings, into a buffer of
// the same size: the engine's share should be the calls it makes, no more.
namespace {

using namespace EncodedImageFixtures;

constexpr int kSize = 1024;

// Gradients with a little noise: compresses like a photograph or a texture.
std::vector<Bytes> Picture(int channels)
{
    std::vector<Bytes> rows(kSize, Bytes(size_t(kSize) * channels));
    // The seed is fixed, so every run encodes and decodes the same picture.
    uint32_t seed = 2026;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int c = 0; c < channels; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                // The top three bits of the seed add noise of 0 to 7, and the cast keeps the low
                // eight bits. At x = y = 1023, c = 3 the gradient is 3261 / 8 = 407; with noise 7
                // that makes 414, stored as 158.
                rows[size_t(y)][size_t(x * channels + c)] = uint8_t((x + 2 * y + 64 * c) / 8 + (seed >> 29));
            }
    return rows;
}

const Bytes& PNGFile()
{
    static const Bytes bytes = [] {
        GetAllocationManager().ThreadInitialize();
        PNGSpec spec;
        spec.width = kSize;
        spec.height = kSize;
        spec.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        spec.rows = Picture(4);
        return MakePNG(spec);
    }();
    return bytes;
}

const Bytes& JPEGFile()
{
    static const Bytes bytes = [] {
        GetAllocationManager().ThreadInitialize();
        JPEGSpec spec;
        spec.width = kSize;
        spec.height = kSize;
        spec.quality = 85;
        spec.rows = Picture(3);
        return MakeJPEG(spec);
    }();
    return bytes;
}

void BM_DecodePNGImage1024(benchmark::State& state)
{
    // Fetched before the image is made, so the ThreadInitialize call inside PNGFile has already
    // run on this thread.
    const Bytes& file = PNGFile();
    PixelImage image;
    PixelImageDecodeDestination destination(image);
    for (auto _ : state)
    {
        if (!DecodePNGImage(file.data(), file.size(), destination))
            state.SkipWithError("decode failed");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodePNGImage1024)->Unit(benchmark::kMillisecond);

// A cursor over borrowed bytes: next points at the first unread byte and left counts those up to
// the end, so the two must move together.
struct MemoryReader {
    const uint8_t* next;
    size_t left;
};

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // png_error does not return; it jumps to the setjmp in LibpngReadLoop, so the copy below never
    // runs past the end of the input.
    if (length > reader->left)
        png_error(png, "short");
    std::memcpy(data, reader->next, length);
    reader->next += length;
    reader->left -= length;
}

bool LibpngReadLoop(png_structp png, png_infop info, MemoryReader* reader, uint8_t* pixels)
{
    // Must precede the libpng calls below, since an error in one of them comes back here with a
    // nonzero value. The structures belong to the caller, which destroys them on either result.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, reader, &ReadFromMemory);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    // Together these two put alpha first: swapping turns RGBA into ARGB, and the filler puts 0xFF
    // before pixels that have no alpha. For this RGBA file only the swap has an effect.
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    const int passes = png_set_interlace_handling(png);
    // Applies the transformations requested above to info, so the png_set calls have to come
    // before it.
    png_read_update_info(png, info);
    const size_t rowBytes = size_t(kSize) * 4;
    // An interlaced file takes several passes, each merging into what the earlier ones wrote, so a
    // given row needs the same address in every pass. Row 0 goes to offset 1023 * 4096 = 4190208,
    // the last row to offset 0.
    for (int pass = 0; pass < passes; ++pass)
        for (int i = 0; i < kSize; ++i)
            png_read_row(png, pixels + size_t(kSize - 1 - i) * rowBytes, nullptr);
    png_read_end(png, nullptr);
    return true;
}

void BM_LibpngReadLoop1024(benchmark::State& state)
{
    const Bytes& file = PNGFile();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4 + 16);
    for (auto _ : state)
    {
        // A read structure serves one stream, so creating and destroying it is part of each timed
        // iteration, as is a fresh reader starting at the first byte.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        MemoryReader reader{file.data(), file.size()};
        if (!LibpngReadLoop(png, info, &reader, pixels.data()))
            state.SkipWithError("read failed");
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LibpngReadLoop1024)->Unit(benchmark::kMillisecond);

void BM_DecodeJPEGImage1024(benchmark::State& state)
{
    const Bytes& file = JPEGFile();
    PixelImage image;
    PixelImageDecodeDestination destination(image);
    for (auto _ : state)
    {
        if (!DecodeJPEGImage(file.data(), file.size(), destination))
            state.SkipWithError("decode failed");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeJPEGImage1024)->Unit(benchmark::kMillisecond);

void BM_JpegReadScanlines1024(benchmark::State& state)
{
    const Bytes& file = JPEGFile();
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 3 + 16);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager has to be in place before jpeg_create_decompress, which may already
        // report through it. Its standard handler exits the process on a fatal error, so this loop
        // has no failure branch.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // The output dimensions are final only once jpeg_start_decompress has run.
        const size_t rowBytes = size_t(info.output_width) * size_t(info.output_components);
        while (info.output_scanline < info.output_height)
        {
            // output_scanline advances inside jpeg_read_scanlines, so the destination is worked
            // out before the call.
            JSAMPROW row = pixels.data() + size_t(kSize - 1 - int(info.output_scanline)) * rowBytes;
            jpeg_read_scanlines(&info, &row, 1);
        }
        // Expects all scanlines to have been read, which the loop condition above ensures.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_JpegReadScanlines1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
