#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

// A two-dimensional texture: made from a size, its pixels read and written
// from scripts (when the texture keeps them in memory), loaded from PNG or
// JPEG bytes and encoded to PNG.
class Texture2D : public Texture {
public:
    // An ARGB32 texture with mip maps, in the project's colour space.
    static Texture2D* New(int32_t width, int32_t height);
    static Texture2D* New(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    static Texture2D* New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear);

    // The engine's built-in white texture.
    static Texture2D* get_whiteTexture();

    // Mip level 0.
    void SetPixel(int32_t x, int32_t y, Color color);
    // The filtered colour at normalised coordinates.
    Color GetPixelBilinear(float u, float v);
    // A new array of blockWidth × blockHeight colours, rows from the bottom.
    Array<Color>* GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel);
    // The whole mip level: max(1, size >> level) on each side.
    Array<Color>* GetPixels(int32_t mipLevel);
    Array<Color>* GetPixels();
    // Uploads the pixel changes.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Apply(true, false).
    void Apply();
    // Copies the rectangle of the active render target to (destX, destY),
    // recalculating the mip maps.
    void ReadPixels(Rect source, int32_t destX, int32_t destY);
    // Replaces size, format and pixels with a PNG or JPEG image.
    bool LoadImage(Array<uint8_t>* data);
    // A new array of PNG file bytes; null when encoding fails.
    Array<uint8_t>* EncodeToPNG();

    // ---- The engine calls the members above go through ----
    static void Internal_Create(Texture2D* self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, intptr_t nativeTexture);
    static void INTERNAL_CALL_SetPixel(Texture2D* self, int32_t x, int32_t y, Color* color);
    static void INTERNAL_CALL_ReadPixels(Texture2D* self, Rect* source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps);
};

}  // namespace OrvaneEngine
