/*
 * Stores the size that the texture's width and height getters report, without allocating anything.
 */
#include "Runtime/player/LowerResBlitTexture.h"

LowerResBlitTexture::LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

void LowerResBlitTexture::SetSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}
