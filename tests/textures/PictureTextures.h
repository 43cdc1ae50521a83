#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/scene/GameObjectTestSupport.h"

// Textures the picture tests draw with and the files they leave to look at.

// A 4 x 4 texture of one colour, applied; null when it cannot be made.
inline Texture2D* MakeSolidTexture(const ColorRGBA& color)
{
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    texture->Reset();
    if (!texture->InitTexture(4, 4, TextureFormat::RGBA32, 0, 1))
        return nullptr;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(0, x, y, color);
    texture->Apply(false, false);
    return texture;
}

// Writes width x height RGBA pixels, bottom row first as a screenshot reads
// them, to a PNG file at path; nothing when that fails.
inline void WriteScreenPicture(const std::vector<uint8_t>& pixels, int width, int height, const char* path)
{
    auto* image = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    image->Reset();
    if (image->InitTexture(width, height, TextureFormat::RGBA32, 0, 1)) {
        // Images keep their bottom row first too.
        std::memcpy(image->GetWritableImageData(), pixels.data(), pixels.size());
        LabeledArray<uint8_t> png{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        if (image->EncodeToPNG(png))
            if (std::FILE* file = std::fopen(path, "wb")) {
                std::fwrite(png.data(), 1, png.size(), file);
                std::fclose(file);
            }
    }
    DestroyObjectAndFree(image);
}
