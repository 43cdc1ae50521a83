#pragma once

#include <cstdint>

class Texture2D;

// Writes one pixel of a texture made from code: pixel points at its bytes
// in level 0, (x, y) is its position in a width x height image.
using BuiltinTexelFill = void (*)(Texture2D& texture, uint8_t* pixel, int x, int y, int width, int height);

// A texture made from code for the engine's own use (hide flags 13,
// anisotropy 0): one image of width x height in format, filled pixel by
// pixel row by row, then uploaded (mip maps built from level 0 when asked
// for). Null when the size or format is refused (reported by InitTexture).
Texture2D* CreateBuiltinTexture2D(int width, int height, int32_t format, BuiltinTexelFill fill, bool mipMaps);
