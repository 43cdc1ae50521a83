/*
 * Maps texture formats to blit layouts and manages the memory of images that own their pixels. An
 * operation on an image first checks for data, then turns the image into a BlitSurface through
 * TextureFormatToPixelFormat and passes it to the blit engine or the surface operations. In
 * PixelImage, SetShape computes the size, Allocate gets the memory and m_Capacity remembers what
 * was asked for; these three must stay in step, because Reinitialize decides from m_Capacity
 * whether a buffer can be reused.
 */
#include "Runtime/textures/images/PixelImage.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/SurfaceOperations.h"

namespace {

constexpr MemoryLabel kImageLabel = MemoryLabel::Texture;

// Filled in by hand, so the flags lack kPixelFormatFromMasks. The layout is single-channel but
// blueMask stays 0: there is alpha and no colour, which the blue top bit of 0xFF records.
PixelFormatDesc AlphaOnlyLayout()
{
    PixelFormatDesc desc;
    desc.flags = kPixelFormatInteger | kPixelFormatSingleChannel | 8;
    desc.alphaMask = 0xFF;
    desc.bitCounts[kPixelChannelAlpha] = 8;
    desc.topBits[kPixelChannelAlpha] = 7;
    desc.topBits[kPixelChannelBlue] = 0xFF;
    return desc;
}

}  // namespace

// Must accept the same formats as the switch in TextureFormatToPixelFormat. A format accepted here
// without a case there would get a buffer but an all-zero layout.
bool IsPixelImageFormat(int32_t format)
{
    return (format >= TextureFormat::Alpha8 && format <= TextureFormat::BGR24) || format == TextureFormat::RGBA4444 ||
           format == TextureFormat::BGRA32 || format == TextureFormat::RGBAHalf;
}

PixelFormatDesc TextureFormatToPixelFormat(int32_t format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
        return AlphaOnlyLayout();
    case TextureFormat::ARGB4444:
        return MakePixelFormatDesc(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger);
    // Masks apply to the pixel as a little-endian integer, so red in byte 0 is 0x0000FF here, and
    // alpha in byte 0 of ARGB32 is 0x000000FF.
    case TextureFormat::RGB24:
        return MakePixelFormatDesc(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelFormatInteger);
    case TextureFormat::RGBA32:
        return MakePixelFormatDesc(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kPixelFormatInteger);
    case TextureFormat::ARGB32:
        return MakePixelFormatDesc(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelFormatInteger);
    // Float masks name elements, not bits: alpha is element 0 (0x1), red element 1 (0x2), up to
    // blue at element 3 (0x8).
    case TextureFormat::ARGBFloat:
        return MakePixelFormatDesc(128, 0x2, 0x4, 0x8, 0x1, kPixelFormatFloat);
    case TextureFormat::RGB565:
        return MakePixelFormatDesc(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
    case TextureFormat::BGR24:
        return MakePixelFormatDesc(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelFormatInteger);
    case TextureFormat::RGBA4444:
        return MakePixelFormatDesc(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelFormatInteger);
    case TextureFormat::BGRA32:
        return MakePixelFormatDesc(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelFormatInteger);
    case TextureFormat::RGBAHalf:
        return MakePixelFormatDesc(64, 0x1, 0x2, 0x4, 0x8, kPixelFormatHalf);
    default:
        return PixelFormatDesc();
    }
}

PixelImageRef::PixelImageRef(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // IsEmpty looks at the pointer alone, so sizes and format have to be checked here, before the
    // pointer is stored.
    if (data != nullptr && width > 0 && height > 0 && IsPixelImageFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

PixelImageRef PixelImageRef::SubRect(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    PixelImageRef result;
    result.m_Format = m_Format;
    if (IsEmpty())
        return result;
    // 64-bit sums keep x0 + width from overflowing when a caller passes a huge width. With an
    // image 10 wide, x 8 and width 5 give x0 8 and w = 10 - 8 = 2.
    const int64_t x0 = x >= 0 ? std::min<int64_t>(x, m_Width) : 0;
    const int64_t y0 = std::clamp<int64_t>(y, 0, m_Height);
    const int64_t w = std::min<int64_t>(x0 + width, m_Width) - x0;
    const int64_t h = std::min<int64_t>(y0 + height, m_Height) - y0;
    result.m_Width = int32_t(std::max<int64_t>(w, 0));
    result.m_Height = int32_t(std::max<int64_t>(h, 0));
    result.m_RowBytes = m_RowBytes;
    // Without this test a rectangle beyond the edge would get a pointer past the pixels and not
    // count as empty.
    if (w > 0 && h > 0)
        result.m_Data = m_Data + y0 * m_RowBytes + x0 * TextureFormatBytesPerPixel(m_Format);
    return result;
}

BlitSurface PixelImageRef::ToBlitSurface() const
{
    BlitSurface surface;
    surface.width = m_Width;
    surface.height = m_Height;
    surface.rowBytes = m_RowBytes;
    surface.format = TextureFormatToPixelFormat(m_Format);
    surface.data = m_Data;
    return surface;
}

PixelImage::PixelImage(int32_t width, int32_t height, int32_t format)
{
    const int64_t needed = SetShape(width, height, format);
    m_Data = Allocate(needed);
    // The capacity is the size before padding, the same measure SetShape returns, so the two can
    // be compared directly.
    m_Capacity = m_Data != nullptr ? needed : 0;
}

PixelImage::PixelImage(PixelImage&& other) noexcept
    : PixelImageRef(other), m_Capacity(std::exchange(other.m_Capacity, 0))
{
    // The base copy duplicated the pointer. Unless it is cleared here, both destructors would free
    // the same buffer.
    other.m_Data = nullptr;
    other.m_Width = other.m_Height = other.m_RowBytes = 0;
}

PixelImage& PixelImage::operator=(PixelImage&& other) noexcept
{
    // Moving an image onto itself would otherwise release its own pixels.
    if (this != &other)
    {
        // The old buffer has to go before m_Data is overwritten, or nothing would point to it any
        // more.
        Release();
        static_cast<PixelImageRef&>(*this) = other;
        m_Capacity = std::exchange(other.m_Capacity, 0);
        other.m_Data = nullptr;
        other.m_Width = other.m_Height = other.m_RowBytes = 0;
    }
    return *this;
}

int64_t PixelImage::SetShape(int32_t width, int32_t height, int32_t format)
{
    // The fields are set even when -1 follows, so an image without a buffer still reports the size
    // and format it was asked for.
    m_Width = width;
    m_Height = height;
    m_Format = format;
    const int64_t rowBytes = TextureFormatRowBytes(width, format);
    // A row too long for 32 bits is recorded as 0 rather than as a truncated value. For a 4 x 2
    // RGBA32 image the row takes 16 bytes and the result is 16 * 2 + 4 = 36.
    m_RowBytes = rowBytes <= INT32_MAX && rowBytes >= 0 ? int32_t(rowBytes) : 0;
    if (!IsPixelImageFormat(format) || width <= 0 || height <= 0 || rowBytes > INT32_MAX)
        return -1;
    // At most 2^31 x 2^31: no overflow in 64 bits.
    return rowBytes * height + TextureFormatBytesPerPixel(format);
}

uint8_t* PixelImage::Allocate(int64_t rowsAndPixel)
{
    if (rowsAndPixel < 0)
        return nullptr;
    // The buffer holds the rows and 16 spare bytes (at least the one pixel).
    const int64_t bytes = rowsAndPixel + ImageBufferPadding();
    // Where size_t has 32 bits, a larger count would be cut short by the cast below and yield too
    // small a buffer.
    if (uint64_t(bytes) > SIZE_MAX / 2)
        return nullptr;
    return static_cast<uint8_t*>(ORVANE_MALLOC_NULL(kImageLabel, size_t(bytes)));
}

void PixelImage::Reinitialize(int32_t width, int32_t height, int32_t format, bool exactSize)
{
    const int64_t needed = SetShape(width, height, format);
    if (needed < 0)
    {
        ORVANE_FREE(kImageLabel, m_Data);
        m_Data = nullptr;
        m_Capacity = 0;
        return;
    }
    // A kept buffer keeps its m_Capacity even if the new shape needs less, so growing back within
    // the first allocation costs no new one. Capacity 36 serves a need of 20 and then 36 again,
    // unless exactSize is set.
    if (m_Data != nullptr && (exactSize ? m_Capacity == needed : m_Capacity >= needed))
        return;
    // Freeing first means the old and new buffers never exist together; the old pixels are lost
    // even if the allocation fails.
    ORVANE_FREE(kImageLabel, m_Data);
    m_Data = Allocate(needed);
    m_Capacity = m_Data != nullptr ? needed : 0;
}

void PixelImage::ReformatFrom(const PixelImageRef& source, int32_t width, int32_t height, int32_t format,
                              BlitScaleMode mode)
{
    // The result is built apart because source may view this image's pixels, which are freed only
    // by the move after the blit. If fresh gets no buffer, the blit does nothing and this image
    // ends up empty.
    PixelImage fresh(width, height, format);
    BlitImage(fresh, source, mode);
    *this = std::move(fresh);
    // An image of a format or size without a buffer still names them.
    m_Width = width;
    m_Height = height;
    m_Format = format;
}

void PixelImage::Reformat(int32_t width, int32_t height, int32_t format, BlitScaleMode mode)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    ReformatFrom(*this, width, height, format, mode);
}

void PixelImage::Release()
{
    if (m_Data != nullptr)
        ORVANE_FREE(kImageLabel, m_Data);
    // With the pointer cleared, a second call frees nothing, so the destructor can follow an
    // explicit Release. m_Format keeps its value.
    m_Data = nullptr;
    m_Width = m_Height = m_RowBytes = 0;
    m_Capacity = 0;
}

void BlitImage(const PixelImageRef& destination, const PixelImageRef& source, BlitScaleMode mode)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    BlitPixels(destination.ToBlitSurface(), source.ToBlitSurface(), mode);
}

void FlipImageY(const PixelImageRef& image)
{
    if (!image.IsEmpty())
        FlipSurfaceY(image.ToBlitSurface());
}

void PasteImage(const PixelImageRef& destination, int32_t x, int32_t y, const PixelImageRef& source)
{
    if (!destination.IsEmpty() && !source.IsEmpty())
        PasteSurface(destination.ToBlitSurface(), x, y, source.ToBlitSurface());
}

void ClearImage(const PixelImageRef& image, ColorRGBA32 colour, int32_t channels)
{
    if (image.IsEmpty())
        return;
    // Packs the colour in the word order ClearSurface expects: red 0x12, green 0x34, blue 0x56 and
    // alpha 0xFF become 0xFF123456.
    const uint32_t argb = uint32_t(colour.Alpha()) << 24 | uint32_t(colour.Red()) << 16 |
                          uint32_t(colour.Green()) << 8 | colour.Blue();
    ClearSurface(image.ToBlitSurface(), argb, channels);
}
