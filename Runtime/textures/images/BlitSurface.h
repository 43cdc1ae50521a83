#pragma once

#include <cstdint>

#include "Runtime/textures/images/PixelFormatDesc.h"

// An image the blit engine works on. It does not own its pixels: rows lie
// rowBytes apart from data, the first byte of the first row.
struct BlitSurface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    PixelFormatDesc format;
    uint8_t* data = nullptr;

    // No pixels to read or write: no width, height or data.
    bool IsEmpty() const { return width <= 0 || height <= 0 || data == nullptr; }
    // The first byte of a row (rows lie rowBytes apart, in 64-bit arithmetic).
    uint8_t* Row(int64_t y) const { return data + y * rowBytes; }
};

// A temporary surface that owns its pixels: tightly packed rows plus one spare
// pixel after the last row (bilinear rows may read it with weight zero).
// Construction refuses (IsValid false, empty surface) non-positive sizes, rows
// over 2^31 bytes and memory that cannot be had. Not copyable.
class OwnedBlitSurface {
public:
    OwnedBlitSurface(int32_t width, int32_t height, const PixelFormatDesc& format);
    ~OwnedBlitSurface() { Release(); }
    OwnedBlitSurface(const OwnedBlitSurface&) = delete;
    OwnedBlitSurface& operator=(const OwnedBlitSurface&) = delete;

    bool IsValid() const { return m_Surface.data != nullptr; }
    const BlitSurface& Surface() const { return m_Surface; }
    // Frees the pixels; the surface is empty afterwards.
    void Release();

private:
    BlitSurface m_Surface;
};
