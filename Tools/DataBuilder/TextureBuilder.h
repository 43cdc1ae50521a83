#pragma once

#include <cstdint>
#include <string>

class DataBuilder;
class Texture2D;

// How a texture is sampled: its filter mode (0 point, 1 bilinear, 2
// trilinear), the anisotropy it asks for (the quality settings and the
// device cap it) and its wrap mode (0 repeat, 1 clamp).
struct TextureSampling {
    int32_t filterMode = 1;
    int32_t aniso = 1;
    int32_t wrapMode = 0;
};

// A named RGBA32 texture asset with mip maps in the file: level 0 from the
// RGBA bytes (width x height pixels, row 0 first), the rest of the chain
// built down from it, sampled as asked. Not readable: the player drops the
// pixels once it has uploaded them. Null when the size is refused.
Texture2D* AddTexture(DataBuilder& builder, const std::string& fileName, const char* name, int width, int height,
                      const uint8_t* rgba, const TextureSampling& sampling);

// A named RGBA32 texture asset with mip maps in the file: a checker of
// 8-pixel squares, opaque white and a mid grey-blue, built down the chain
// from level 0, in the default sampling. Not readable. Null when the size
// is refused.
Texture2D* AddCheckerTexture(DataBuilder& builder, const std::string& fileName, const char* name, int width,
                             int height);
// The RGBA bytes of the checker's level-0 pixel (x, y).
void CheckerPixel(int x, int y, unsigned char rgba[4]);
