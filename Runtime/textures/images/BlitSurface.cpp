/*
 * Allocates and frees the pixels of a temporary surface, filling in its fields only once the
 * memory is there, so that a refused construction leaves it empty.
 */
#include "Runtime/textures/images/BlitSurface.h"

#include <climits>

#include "Runtime/core/memory/LabelledAllocation.h"

OwnedBlitSurface::OwnedBlitSurface(int32_t width, int32_t height, const PixelFormatDesc& format)
{
    const int64_t bytesPerPixel = format.BytesPerPixel();
    const int64_t rowBytes = int64_t(width) * bytesPerPixel;
    if (width <= 0 || height <= 0 || bytesPerPixel == 0 || rowBytes > INT32_MAX)
        return;
    // A 4x2 surface of 4-byte pixels takes 16 * 2 + 4 = 36 bytes, the last 4 being the spare
    // pixel.
    const uint64_t total = uint64_t(rowBytes) * uint64_t(height) + uint64_t(bytesPerPixel);
    void* data = ORVANE_MALLOC_NULL(MemoryLabel::Texture, size_t(total));
    if (data == nullptr)
        return;
    m_Surface.width = width;
    m_Surface.height = height;
    m_Surface.rowBytes = int32_t(rowBytes);
    m_Surface.format = format;
    m_Surface.data = static_cast<uint8_t*>(data);
}

void OwnedBlitSurface::Release()
{
    if (m_Surface.data != nullptr)
        ORVANE_FREE(MemoryLabel::Texture, m_Surface.data);
    // Clears the pointer, so the destructor's Release after an explicit one frees nothing twice.
    m_Surface = BlitSurface();
}
