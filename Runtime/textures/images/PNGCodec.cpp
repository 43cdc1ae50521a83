/*
 * Decodes PNG bytes into four-byte rows supplied by the caller's destination, and encodes images
 * as 8-bit PNG bytes in memory or in a file, through libpng. The public functions create and
 * destroy the library structs, while DecodeRows and WriteRows hold the setjmp points and make the
 * calls that can jump. Callbacks move the bytes: reading advances a cursor over the input, writing
 * appends to the output array. Image rows are stored bottom-up, so both directions start at the
 * highest row index.
 */
#include "Runtime/textures/images/PNGCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include "Platform/POSIX/FileSystem.h"
#include "Runtime/textures/TextureFormat.h"

// The functions that call setjmp hold no objects with destructors: libpng
// leaves them by longjmp on errors.

namespace {

constexpr size_t kReservedOutputBytes = 4096;

struct PNGSource {
    const uint8_t* next;
    size_t left;
};

void IgnoreWarning(png_structp, png_const_charp) {}

void ReadFromSource(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<PNGSource*>(png_get_io_ptr(png));
    const size_t copied = std::min(length, source->left);
    std::memcpy(data, source->next, copied);
    source->next += copied;
    source->left -= copied;
    // Rows or chunks the data ends in the middle of are an error, not zeros.
    if (copied < length)
        png_error(png, "PNG data ends early");
}

struct PNGDecodeState {
    PNGSource source;
    ImageDecodeDestination* destination;
    bool compress;
};

// Must run between png_read_info, which supplies the header fields tested here, and
// png_read_update_info, which applies the requests. Together they bring every input to four bytes
// per pixel, which DecodeRows verifies.
void SetReadTransforms(png_structp png, png_infop info, bool compress)
{
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    // Scales small grey samples to the full range: 2-bit values 0, 1, 2, 3 become 0, 85, 170, 255.
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!compress)
    {
        // Moves alpha in front of the colours where there is one; the filler supplies an opaque
        // byte at the same place for images without alpha.
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    else
    {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    double fileGamma = 0.0;
    // Without a gAMA chunk the samples stay as they are. A file gamma of 0.5 also leaves them
    // alone, since 0.5 x 2.0 = 1.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
}

bool DecodeRows(png_structp png, png_infop info, PNGDecodeState* state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &state->source, &ReadFromSource);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    SetReadTransforms(png, info, state->compress);
    // Requested before the update so that row sizes are those of full-width rows. The result is 7
    // for an interlaced file and 1 otherwise.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // Guards the row writes below: libpng stores rowbytes bytes at each row pointer, and the image
    // is prepared for exactly width x 4.
    if (width > INT32_MAX || height > INT32_MAX || png_get_rowbytes(png, info) != size_t(width) * 4)
        return false;
    const int32_t format = state->compress ? TextureFormat::DXT5 : TextureFormat::ARGB32;
    const int32_t rowFormat = state->compress ? TextureFormat::RGBA32 : TextureFormat::ARGB32;
    const PixelImageRef image = state->destination->PrepareImage(int32_t(width), int32_t(height), format);
    if (image.IsEmpty() || image.GetWidth() != int32_t(width) || image.GetHeight() != int32_t(height) ||
        image.GetFormat() != rowFormat)
        return false;
    // An interlaced file adds pixels to the same rows on each pass, so the rows must keep their
    // contents between passes.
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t i = 0; i < int32_t(height); ++i)
            png_read_row(png, image.GetRow(int32_t(height) - 1 - i), nullptr);
    // Reads on to the end chunk, so data cut off after the last row still fails. The image has
    // been written by then even though the result is false.
    png_read_end(png, nullptr);
    return true;
}

void AppendToOutput(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<ImageBytes*>(png_get_io_ptr(png));
    bool appended = true;
    try
    {
        output->insert(output->end(), data, data + length);
    }
    catch (const std::bad_alloc&)
    {
        appended = false;
    }
    // Raised outside the catch block, because a longjmp out of a handler would skip the clean-up
    // of the caught exception.
    if (!appended)
        png_error(png, "Out of memory for PNG output");
}

// Passed because a null flush function would make libpng fall back on its own, which treats the
// output pointer as a C file.
void FlushNothing(png_structp) {}

bool WriteRows(png_structp png, png_infop info, const PixelImageRef* image, ImageBytes* output)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, output, &AppendToOutput, &FlushNothing);
    // Level 1 favours speed over file size; the pixels are lossless at any level.
    png_set_compression_level(png, 1);
    // Expects rows that are already RGB24 or RGBA32, as EncodeImagePNG arranges; other layouts
    // would be written as if they were RGBA.
    const int colourType = image->GetFormat() == TextureFormat::RGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, png_uint_32(image->GetWidth()), png_uint_32(image->GetHeight()), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t row = image->GetHeight() - 1; row >= 0; --row)
        png_write_row(png, image->GetRow(row));
    png_write_end(png, info);
    return true;
}

// The layout a format is written in: RGB24 for the formats without alpha
// (BGR24 is turned around as well, so the file shows its true colours),
// RGBA32 for the rest.
int32_t EncodedFormat(int32_t format)
{
    // RGB24 and RGBA32 map to themselves, which is how EncodeImagePNG recognises rows that need no
    // conversion.
    switch (format)
    {
    case TextureFormat::RGB24:
    case TextureFormat::RGB565:
    case TextureFormat::BGR24:
        return TextureFormat::RGB24;
    default:
        return TextureFormat::RGBA32;
    }
}

}  // namespace

bool DecodePNGImage(const uint8_t* bytes, size_t size, ImageDecodeDestination& destination, bool compress)
{
    // The signature takes 8 bytes, so shorter data is refused before the comparison reads it. The
    // source still starts at the first byte, since libpng checks the signature again.
    if (bytes == nullptr || size <= 7 || png_sig_cmp(bytes, 0, 8) != 0)
        return false;
    // With no error function given, libpng's default one jumps to the setjmp in DecodeRows.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PNGDecodeState state{{bytes, size}, &destination, compress};
    const bool decoded = DecodeRows(png, info, &state);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

bool EncodeImagePNG(const PixelImageRef& image, ImageBytes& output)
{
    if (image.IsEmpty())
        return false;
    // Rows already in the written layout go to the library as they stand.
    const int32_t format = EncodedFormat(image.GetFormat());
    PixelImage converted;
    PixelImageRef rows = image;
    if (image.GetFormat() != format)
    {
        converted.Reinitialize(image.GetWidth(), image.GetHeight(), format);
        if (converted.IsEmpty())
            return false;
        BlitImage(converted, image, kBlitCopy);
        rows = converted;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    const size_t sizeBefore = output.size();
    bool written = false;
    if (info != nullptr)
    {
        try
        {
            // Growing the array can throw here, outside any library call; the catch lets the write
            // struct still be destroyed below.
            output.reserve(sizeBefore + kReservedOutputBytes);
            written = WriteRows(png, info, &rows, &output);
        }
        catch (const std::bad_alloc&)
        {
            written = false;
        }
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!written)
        output.resize(sizeBefore);
    return written && !output.empty();
}

// A failed encoding stops before the path is touched.
bool WriteImagePNGFile(const PixelImageRef& image, const CoreString& path)
{
    ImageBytes bytes = ImageBytes(LabelAllocator<uint8_t>(MemoryLabel::Texture));
    return EncodeImagePNG(image, bytes) && WriteBufferToFile(bytes.data(), bytes.size(), path);
}
