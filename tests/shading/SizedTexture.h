#pragma once

#include "Runtime/textures/Texture.h"

// A texture with no pixels: a size, a dimension and the texel size of that
// size, as a texture kind sets it once its surface exists.
class SizedTexture : public Texture {
public:
    SizedTexture(int width, int height, int dimension = 2)
        : Texture(MemoryLabel::BaseObject, ObjectCreationMode::Register),
          m_Width(width),
          m_Height(height),
          m_Dimension(dimension)
    {
        SetTexelSize(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    }

    using Texture::SetUVScale;

    int32_t GetDimension() const override { return m_Dimension; }
    bool CopyToImage(const PixelImageRef&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int GetMipCount() const override { return 1; }
    void UnloadFromDevice(bool) override {}
    void UploadToDevice() override {}

private:
    int m_Width;
    int m_Height;
    int m_Dimension;
};
