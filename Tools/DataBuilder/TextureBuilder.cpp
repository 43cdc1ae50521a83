/*
 * Creates RGBA32 texture assets, from given pixels or as a checker pattern. Both ways allocate the
 * texture first, then write level 0 and build the smaller mip levels from it last, an order that
 * has to stay.
 */
#include "Tools/DataBuilder/TextureBuilder.h"

#include <cstring>

#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DataBuilder.h"

// Whole squares are counted along both axes and an even sum is light: (7, 0) is light, (8, 0) dark
// and (8, 8) light again.
void CheckerPixel(int x, int y, unsigned char rgba[4])
{
    static constexpr unsigned char kLight[4] = {255, 255, 255, 255};
    static constexpr unsigned char kDark[4] = {96, 112, 160, 255};
    std::memcpy(rgba, ((x / 8 + y / 8) % 2 == 0) ? kLight : kDark, 4);
}

Texture2D* AddTexture(DataBuilder& builder, const std::string& fileName, const char* name, int width, int height,
                      const uint8_t* rgba, const TextureSampling& sampling)
{
    auto* texture = builder.Create<Texture2D>(fileName, ClassIDs::Texture2D);
    if (texture == nullptr || !texture->InitTexture(width, height, TextureFormat::RGBA32, kTextureOptionMipMaps))
        return nullptr;
    texture->SetName(name);
    texture->SetIsReadable(false);
    texture->SetFilterMode(sampling.filterMode);
    texture->SetAnisoLevel(sampling.aniso);
    texture->SetWrapMode(sampling.wrapMode);
    // The caller's buffer must hold width * height * 4 bytes without row padding; a 16 x 16
    // texture reads 1024.
    std::memcpy(texture->GetWritableImageData(), rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    texture->RebuildMipMap();
    return texture;
}

Texture2D* AddCheckerTexture(DataBuilder& builder, const std::string& fileName, const char* name, int width,
                             int height)
{
    auto* texture = builder.Create<Texture2D>(fileName, ClassIDs::Texture2D);
    if (texture == nullptr || !texture->InitTexture(width, height, TextureFormat::RGBA32, kTextureOptionMipMaps))
        return nullptr;
    texture->SetName(name);
    texture->SetIsReadable(false);
    uint8_t* pixels = texture->GetWritableImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            CheckerPixel(x, y, pixels + (int64_t(y) * width + x) * 4);
    // Only level 0 has been written so far, so rebuilding any earlier would leave the smaller
    // levels without the checker.
    texture->RebuildMipMap();
    return texture;
}
