/*
 * Creates a texture object, gives it its size and format, has the callback write each pixel of
 * level 0, then uploads the image. If the size or format is refused, the object already made is
 * destroyed.
 */
#include "Runtime/IMGUI/BuiltinTexture2D.h"

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"

namespace {
constexpr uint32_t kBuiltinHideFlags = 13;
constexpr int32_t kMadeByCode = 4;
}

Texture2D* CreateBuiltinTexture2D(int width, int height, int32_t format, BuiltinTexelFill fill, bool mipMaps)
{
    Texture2D* texture = CreateTexture2DObject(kMadeByCode, MemoryLabel::Texture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBuiltinHideFlags);
    if (!texture->InitTexture(width, height, format, mipMaps ? kTextureOptionMipMaps : 0, 1)) {
        DestroyObjectAndFree(texture);
        return nullptr;
    }
    texture->SetAnisoLevel(0);
    const int bytesPerPixel = TextureFormatBytesPerPixel(format);
    // The pointer only moves forward, so the rows lie one after another without gaps. With 4 bytes
    // a pixel and width 8, pixel (2, 1) is at byte (8 + 2) * 4 = 40.
    uint8_t* pixel = texture->GetWritableImageData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += bytesPerPixel)
            fill(*texture, pixel, x, y, width, height);
    if (mipMaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataKeepMips();
    return texture;
}
