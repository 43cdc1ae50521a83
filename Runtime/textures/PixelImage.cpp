/*
 * Owns one block of pixels and moves, reshapes, converts or encodes it. A null data pointer is the
 * single mark of an empty image: Create, moves and Release keep pointer and size in step, and the
 * conversions test it first. PNG encoding streams through libpng callbacks into the caller's
 * vector, with libpng's jump-based errors confined to one helper so that the caller can clean up
 * normally.
 */
#include "Runtime/textures/PixelImage.h"

#include <csetjmp>
#include <utility>

#include <png.h>

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

// libpng calls this repeatedly with successive pieces of the file; the vector travels as its io
// pointer.
void AppendPNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Passing null instead would make libpng use its stdio flush, which would treat the vector as a
// FILE.
void FlushNothing(png_structp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp on errors.
bool WritePNG(png_structp png, png_infop info, const PixelImage& image, std::vector<uint8_t>* bytes)
{
    // Returns 0 at first; an error in a libpng call below jumps back here with a non-zero value.
    // It must therefore precede them.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, bytes, &AppendPNGBytes, &FlushNothing);
    const int colorType = image.GetFormat() == PixelImage::Format::RGBA32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()), static_cast<png_uint_32>(image.GetHeight()), 8,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG wants the top row first and row 0 is the bottom one, so the rows are walked backwards.
    for (int row = image.GetHeight() - 1; row >= 0; --row)
        png_write_row(png, const_cast<png_bytep>(image.PixelAt(0, row)));
    png_write_end(png, info);
    return true;
}

}  // namespace

PixelImage::~PixelImage() { Release(); }

// The source is left empty, so its destructor does not free the pixels a second time.
PixelImage::PixelImage(PixelImage&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)),
      m_Width(std::exchange(other.m_Width, 0)),
      m_Height(std::exchange(other.m_Height, 0)),
      m_Format(other.m_Format)
{
}

PixelImage& PixelImage::operator=(PixelImage&& other) noexcept
{
    // Without this test a self-move would free the very pixels it is about to take.
    if (this != &other)
    {
        Release();
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Width = std::exchange(other.m_Width, 0);
        m_Height = std::exchange(other.m_Height, 0);
        m_Format = other.m_Format;
    }
    return *this;
}

bool PixelImage::Create(int width, int height, Format format)
{
    size_t rowBytes = 0;
    size_t byteSize = 0;
    // The sign test comes first, so that only positive values are cast to size_t.
    if (width <= 0 || height <= 0 ||
        __builtin_mul_overflow(static_cast<size_t>(width), BytesPerPixel(format), &rowBytes) ||
        __builtin_mul_overflow(rowBytes, static_cast<size_t>(height), &byteSize))
    {
        Release();
        return false;
    }
    // Compares bytes, not shape: a 4x3 RGBA32 image and a 4x4 RGB24 one both take 48 bytes, so
    // either can become the other in place.
    if (m_Data != nullptr && byteSize == GetByteSize())
    {
        // Same amount of memory: keep it.
        m_Width = width;
        m_Height = height;
        m_Format = format;
        return true;
    }
    // Freed before allocating, so the two blocks never coexist and a failed allocation leaves the
    // image empty.
    Release();
    m_Data = static_cast<uint8_t*>(ORVANE_MALLOC_NULL(MemoryLabel::Texture, byteSize));
    if (m_Data == nullptr)
        return false;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    return true;
}

bool PixelImage::ConvertTo(Format format, PixelImage& destination) const
{
    // Converting into itself is refused because Create would reuse or free the pixels still to be
    // read.
    if (IsEmpty() || &destination == this || !destination.Create(m_Width, m_Height, format))
        return false;
    const size_t pixelCount = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height);
    const size_t from = BytesPerPixel(m_Format);
    const size_t to = BytesPerPixel(format);
    const uint8_t* source = m_Data;
    uint8_t* target = destination.m_Data;
    // Rows have no padding, so one run over the pixels with two strides covers the image.
    for (size_t i = 0; i < pixelCount; ++i, source += from, target += to)
    {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        if (to == 4)
            target[3] = from == 4 ? source[3] : 255;
    }
    return true;
}

bool PixelImage::EncodeToPNG(std::vector<uint8_t>& bytes) const
{
    if (IsEmpty())
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // libpng may have appended part of a file before failing; the vector is cut back to this size,
    // keeping what the caller had in it.
    const size_t sizeBefore = bytes.size();
    const bool written = info != nullptr && WritePNG(png, info, *this, &bytes);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!written)
        bytes.resize(sizeBefore);
    return written;
}

void PixelImage::Release()
{
    if (m_Data != nullptr)
        ORVANE_FREE(MemoryLabel::Texture, m_Data);
    m_Data = nullptr;
    m_Width = 0;
    m_Height = 0;
}
