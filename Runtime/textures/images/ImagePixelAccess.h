#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/textures/images/PixelImage.h"

// Pixel reads and writes on one texture level held as raw data: rows packed
// at width x bytes per pixel (DXT levels as rows of (width + 3) / 4 blocks),
// row 0 first. The caller's data must hold the level's ImageByteSize.
// Refusals are logged as errors; nothing is then written. Any thread, one
// thread per level.
//
// Out-of-range coordinates of single pixels and bilinear neighbours are
// clamped to the image with clamp set, otherwise wrapped around it.

// Bytes as r, g, b, a; r in the low byte of the word.
using PackedColorRGBA = ColorRGBA32;

// One pixel. Reads Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565,
// RGBA4444, BGRA32 and the DXT formats; any other format logs "Unsupported
// texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT"
// and answers opaque white, as does an empty level.
PackedColorRGBA GetImagePixel32(const uint8_t* data, int32_t width, int32_t height, int32_t format, bool clamp,
                                int32_t x, int32_t y);
// The bilinear blend of the four pixels around (width x u, height x v), no
// half-texel shift. Reads Alpha8, RGB24, RGBA32, ARGB32, BGRA32 and DXT;
// any other format logs the message above and answers (1, 1, 1, 1).
ColorRGBA GetImagePixelBilinear(const uint8_t* data, int32_t width, int32_t height, int32_t format, bool clamp,
                                float u, float v);
// blockWidth x blockHeight colours of the rectangle at (x, y), row by row.
// Refuses non-positive sizes ("Width and height must be positive"),
// rectangles not inside the image ("Texture rectangle is out of bounds ..."
// naming the last failing edge) and formats other than Alpha8, RGB24, RGBA32,
// ARGB32, BGRA32, RGB565 and DXT.
bool GetImagePixelBlock(const uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y,
                        int32_t blockWidth, int32_t blockHeight, ColorRGBA* colours);
// Writes the rectangle from colourCount colours (at least blockWidth x
// blockHeight), row by row. Formats Alpha8, RGB24, RGBA32, ARGB32 and
// RGB565; the format is checked first, then the sizes, the count and the
// rectangle.
bool SetImagePixelBlock(uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y,
                        int32_t blockWidth, int32_t blockHeight, int32_t colourCount, const ColorRGBA* colours);
// Writes one pixel of an image (Alpha8, RGB24, RGBA32, ARGB32, RGB565).
void SetImagePixel(const PixelImageRef& image, int32_t x, int32_t y, bool clamp, const ColorRGBA& colour);
// The same for a tightly packed image: rows of width pixels from data.
void SetImagePixel(uint8_t* data, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, bool clamp,
                   const ColorRGBA& colour);

// Float channel to byte: below 0 (and NaN) 0, above 1 255, else v x 255 rounded.
uint8_t ColourChannelToByte(float value);
