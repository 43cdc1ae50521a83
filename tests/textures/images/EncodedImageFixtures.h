/*
 * Builds small PNG and JPEG files in memory from a plain description of the picture. A test fills
 * a spec with rows, often from Pattern or Shades, and passes it to MakePNG or MakeJPEG, which
 * drive libpng or libjpeg and return the finished bytes. A libpng error gives an empty result,
 * while a libjpeg error ends the process through the library's standard handler. Rows are passed
 * on as given, so the caller must supply the right number and length.
 */
#pragma once

#include <csetjmp>
#include <cstdint>
#include <vector>

#include <jpeglib.h>
#include <png.h>

// PNG and JPEG files made with the libraries directly, for the codec tests
// and the decoder's fuzz seeds.
namespace EncodedImageFixtures {

using Bytes = std::vector<uint8_t>;

struct PNGSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Rows top first, packed as the file stores them (16-bit samples big-endian).
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes transparency;  // tRNS alpha per palette entry
    double gamma = 0.0;  // gAMA when positive
};

// libpng's write callback. The io pointer is the Bytes that WritePNGRows registered, and each
// piece of output is added at its end.
inline void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void FlushNothing(png_structp) {}

inline bool WritePNGRows(png_structp png, png_infop info, const PNGSpec* spec, Bytes* out)
{
    // A libpng error in the calls below jumps back here and makes the function return false;
    // MakePNG then drops whatever bytes were already appended.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, &AppendBytes, &FlushNothing);
    png_set_IHDR(png, info, spec->width, spec->height, spec->bitDepth, spec->colourType,
                 spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec->palette.empty())
        png_set_PLTE(png, info, spec->palette.data(), int(spec->palette.size()));
    if (!spec->transparency.empty())
        png_set_tRNS(png, info, spec->transparency.data(), int(spec->transparency.size()), nullptr);
    if (spec->gamma > 0)
        png_set_gAMA(png, info, spec->gamma);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const Bytes& row : spec->rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    // Reads spec->height pointers from the array, so spec->rows needs at least that many rows,
    // each long enough for its packed samples.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

inline Bytes MakePNG(const PNGSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!WritePNGRows(png, info, &spec, &out))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

struct JPEGSpec {
    int width = 1;
    int height = 1;
    int components = 3;  // 1 grey, 3 RGB
    bool progressive = false;
    int quality = 90;
    std::vector<Bytes> rows;  // top first
};

inline Bytes MakeJPEG(const JPEGSpec& spec)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Null and 0 make jpeg_mem_dest allocate the buffer itself. The caller owns it, so it outlives
    // jpeg_destroy_compress and is freed by hand below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(spec.width);
    info.image_height = JDIMENSION(spec.height);
    info.input_components = spec.components;
    info.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Relies on in_color_space being set already and resets the other parameters, so quality and
    // progression must come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, spec.quality, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    for (const Bytes& row : spec.rows)
    {
        JSAMPROW line = const_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Flushes the last bytes and stores the final buffer and size, so neither may be read earlier.
    // Having written fewer than image_height rows is a library error.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// A w x h picture of 8-bit samples: sample c of pixel (x, y from the top).
inline std::vector<Bytes> Pattern(int width, int height, int channels)
{
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y)
    {
        // Samples wrap at 256: x 3, y 2, c 1 gives 87 + 142 + 101 = 330, stored as 74.
        Bytes row;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row.push_back(uint8_t(x * 29 + y * 71 + c * 101));
        rows.push_back(row);
    }
    return rows;
}

// Smooth shades (JPEG keeps them close).
inline std::vector<Bytes> Shades(int width, int height, int channels)
{
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y)
    {
        // Red rises with x, green falls with y, blue stays 128: pixel (10, 15) is 60, 170, 128.
        Bytes row;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row.push_back(uint8_t(c == 0 ? 40 + 2 * x : c == 1 ? 200 - 2 * y : 128));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace EncodedImageFixtures
