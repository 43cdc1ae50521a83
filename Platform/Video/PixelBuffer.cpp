/*
 * Allocates pixel memory after checking its row stride, and counts read locks without ever
 * blocking.
 */
#include "Platform/Video/PixelBuffer.h"

#include <limits>

namespace media {

std::shared_ptr<PixelBuffer> PixelBuffer::Create(int width, int height, size_t bytesPerRow)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    const size_t tightRow = static_cast<size_t>(width) * 4;
    if (bytesPerRow == 0)
        bytesPerRow = tightRow;
    // Dividing the maximum by the height keeps the check itself from overflowing, so the
    // constructor's product fits size_t. Width 3 needs 12 bytes a row: 8 is refused, 16 is kept.
    if (bytesPerRow < tightRow || bytesPerRow > std::numeric_limits<size_t>::max() / static_cast<size_t>(height))
        return nullptr;
    return std::make_shared<PixelBuffer>(width, height, bytesPerRow);
}

PixelBuffer::PixelBuffer(int width, int height, size_t bytesPerRow)
    : m_Width(width), m_Height(height), m_BytesPerRow(bytesPerRow), m_Bytes(bytesPerRow * static_cast<size_t>(height))
{
}

bool PixelBuffer::LockReadOnly()
{
    ++m_LockCount;
    return true;
}

bool PixelBuffer::UnlockReadOnly()
{
    if (m_LockCount == 0)
        return false;
    --m_LockCount;
    return true;
}

}  // namespace media
