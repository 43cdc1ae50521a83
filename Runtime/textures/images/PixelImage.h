#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/textures/images/BlitPixels.h"
#include "Runtime/textures/images/PixelFormatDesc.h"

// CPU images: a view of pixel rows (PixelImageRef) and an image that owns its
// pixels (PixelImage), with the blit-engine operations on them. Rows lie
// rowBytes apart, row 0 first (the bottom row of a texture image). Images
// belong to their caller; any thread, one thread per image.

// The formats that have a pixel layout: Alpha8, ARGB4444, RGB24, RGBA32,
// ARGB32, ARGBFloat, RGB565, BGR24, RGBA4444, BGRA32 and RGBAHalf.
bool IsPixelImageFormat(int32_t format);
// The blit engine's layout of a format; all zero for formats without one.
PixelFormatDesc TextureFormatToPixelFormat(int32_t format);

class PixelImageRef {
public:
    PixelImageRef() = default;
    // Keeps data only when it is non-null, both sizes are positive and the
    // format has a pixel layout; otherwise the reference is empty (the other
    // fields keep the given values).
    PixelImageRef(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data);

    // A view of the rectangle clamped to the image; empty when nothing of it
    // lies inside.
    PixelImageRef SubRect(int32_t x, int32_t y, int32_t width, int32_t height) const;

    bool IsEmpty() const { return m_Data == nullptr; }
    int32_t GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    // The first byte of row y (64-bit offset).
    uint8_t* GetRow(int32_t y) const { return m_Data + int64_t(y) * m_RowBytes; }
    // The surface the blit engine works on.
    BlitSurface ToBlitSurface() const;

protected:
    int32_t m_Format = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

// An image that owns its pixels: rows of width x bytes per pixel, and 16
// spare bytes after the last row, 16-byte aligned. Formats without a layout,
// empty sizes and sizes whose rows pass 2^31 bytes (or whose memory cannot be
// had) get no buffer: the image is then empty. Pixels start uninitialised.
class PixelImage : public PixelImageRef {
public:
    PixelImage() = default;
    PixelImage(int32_t width, int32_t height, int32_t format);
    ~PixelImage() { Release(); }
    PixelImage(PixelImage&& other) noexcept;
    PixelImage& operator=(PixelImage&& other) noexcept;
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // New sizes and format, pixels not converted. The buffer is kept when the
    // old one holds at least (exactSize: exactly) the new rows plus one pixel,
    // otherwise replaced.
    void Reinitialize(int32_t width, int32_t height, int32_t format, bool exactSize = false);
    // A new buffer of (width, height, format) filled from source by BlitImage;
    // source may be this image.
    void ReformatFrom(const PixelImageRef& source, int32_t width, int32_t height, int32_t format, BlitScaleMode mode);
    // ReformatFrom this image itself; nothing when nothing changes.
    void Reformat(int32_t width, int32_t height, int32_t format, BlitScaleMode mode);
    // Frees the pixels; the image is empty (0 x 0) afterwards.
    void Release();

private:
    // Sets the fields for (width, height, format) and returns the bytes the
    // rows need plus one pixel; -1 when the image can have no buffer.
    int64_t SetShape(int32_t width, int32_t height, int32_t format);
    static uint8_t* Allocate(int64_t rowsAndPixel);

    // Bytes the buffer can hold of rows plus one pixel (0 without a buffer).
    int64_t m_Capacity = 0;
};

// Copies source into destination, converting the format and, by mode,
// scaling; nothing unless both images have data.
void BlitImage(const PixelImageRef& destination, const PixelImageRef& source, BlitScaleMode mode);
// Reverses the order of the rows in place.
void FlipImageY(const PixelImageRef& image);
// Copies source into destination with its first pixel at (x, y), clipped.
void PasteImage(const PixelImageRef& destination, int32_t x, int32_t y, const PixelImageRef& source);
// Channels bit 0 writes the colour channels, bit 1 the alpha channel.
void ClearImage(const PixelImageRef& image, ColorRGBA32 colour, int32_t channels);
