#pragma once

#include "Runtime/textures/Texture.h"

// The texture that wraps the surface the game was rendered into when the host
// renders below the screen's resolution, so that the surface can be drawn to
// the screen before presenting. It owns no pixels: its native texture is the
// host's surface, registered for its texture id by the blit bridges. It is
// two-dimensional without mip maps and reports the size last set.
// Not a registered class; made and owned by the screen manager.
class LowerResBlitTexture : public Texture {
public:
    LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // The size of the rendered surface in pixels.
    void SetSize(int width, int height);
    // The step between texels in texture coordinates (the vertical one is
    // negative where the device stores render targets upside down).
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y);

private:
    int m_Width = 0;
    int m_Height = 0;
    float m_TexelSizeX = 0.0f;
    float m_TexelSizeY = 0.0f;
};
