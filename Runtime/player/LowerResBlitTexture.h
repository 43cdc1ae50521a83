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

    int32_t GetDimension() const override { return 2; }
    // It owns no pixels to copy.
    bool CopyToImage(const PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int GetMipCount() const override { return 1; }
    // The surface belongs to the host.
    void UnloadFromDevice(bool) override {}
    void UploadToDevice() override {}

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // The size of the rendered surface in pixels.
    void SetSize(int width, int height);
    // The step between texels in texture coordinates (the vertical one is
    // negative where the device stores render targets upside down).
    void SetTexelSize(float x, float y) { Texture::SetTexelSize(x, y); }

private:
    int m_Width = 0;
    int m_Height = 0;
};
