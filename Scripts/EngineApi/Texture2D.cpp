/*
 * Creates two-dimensional textures and forwards their pixel access, upload, image loading and PNG
 * encoding to the engine. The shorter overloads fill in defaults and end in the fullest one, which
 * makes the engine call directly or through a static Internal_ or INTERNAL_CALL_ method. Colours
 * and rectangles handed to the INTERNAL_CALL_ methods go by address, and booleans as 32-bit 0 or
 * 1. Pixels changed with SetPixel need an Apply afterwards to be uploaded.
 */
#include "Scripts/EngineApi/Texture2D.h"

#include <algorithm>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Texture2D* Texture2D::New(int32_t width, int32_t height)
{
    return New(width, height, TextureFormat::ARGB32, true, false);
}

Texture2D* Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    return New(width, height, format, mipmap, false);
}

Texture2D* Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    // The script object has to exist first, because Internal_Create receives it as the object to
    // set up. The final 0 is passed as nativeTexture.
    Texture2D* self = NewScriptObject<Texture2D>();
    Internal_Create(self, width, height, format, mipmap, linear, 0);
    return self;
}

void Texture2D::Internal_Create(Texture2D* self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, intptr_t nativeTexture)
{
    static ScriptCallable<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t, intptr_t)> call(
        "OrvaneEngine.Texture2D::Internal_Create(OrvaneEngine.Texture2D,System.Int32,System.Int32,"
        "OrvaneEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)");
    // The argument order and widths must agree with both the callable's type and its signature
    // string; the compiler checks only the former.
    call(self, width, height, static_cast<int32_t>(format), mipmap ? 1 : 0, linear ? 1 : 0, nativeTexture);
}

Texture2D* Texture2D::get_whiteTexture()
{
    static ScriptCallable<Texture2D*()> call("OrvaneEngine.Texture2D::get_whiteTexture()");
    return call();
}

// The address of the by-value parameter is good only until this call returns.
void Texture2D::SetPixel(int32_t x, int32_t y, Color color) { INTERNAL_CALL_SetPixel(this, x, y, &color); }

void Texture2D::INTERNAL_CALL_SetPixel(Texture2D* self, int32_t x, int32_t y, Color* color)
{
    static ScriptCallable<void(Texture2D*, int32_t, int32_t, Color*)> call(
        "OrvaneEngine.Texture2D::INTERNAL_CALL_SetPixel(OrvaneEngine.Texture2D,System.Int32,System.Int32,"
        "OrvaneEngine.Color&)");
    call(self, x, y, color);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    static ScriptCallable<Color(Texture2D*, float, float)> call(
        "OrvaneEngine.Texture2D::GetPixelBilinear(System.Single,System.Single)");
    return call(this, u, v);
}

Array<Color>* Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel)
{
    static ScriptCallable<Array<Color>*(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)");
    return call(this, x, y, blockWidth, blockHeight, mipLevel);
}

Array<Color>* Texture2D::GetPixels(int32_t mipLevel)
{
    // The shift count is taken modulo 32, as the width is a 32-bit value.
    const int32_t shift = mipLevel & 31;
    // Masking keeps the shift within 0 to 31, since C++ leaves a 32-bit shift by 32 or more
    // undefined. The floor of 1 serves the small levels of oblong textures: 256 by 64 at level 7
    // shifts to 2 and 0, so the block is 2 by 1.
    const int32_t blockWidth = std::max(1, get_width() >> shift);
    const int32_t blockHeight = std::max(1, get_height() >> shift);
    return GetPixels(0, 0, blockWidth, blockHeight, mipLevel);
}

Array<Color>* Texture2D::GetPixels() { return GetPixels(0); }

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    static ScriptCallable<void(Texture2D*, int32_t, int32_t)> call(
        "OrvaneEngine.Texture2D::Apply(System.Boolean,System.Boolean)");
    call(this, updateMipmaps ? 1 : 0, makeNoLongerReadable ? 1 : 0);
}

// Passing false for makeNoLongerReadable leaves the pixels available to later reads and writes
// from scripts.
void Texture2D::Apply() { Apply(true, false); }

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    // The fixed true recalculates the mip maps on every read; a caller making several reads in a
    // row can pass false through INTERNAL_CALL_ReadPixels instead.
    INTERNAL_CALL_ReadPixels(this, &source, destX, destY, true);
}

void Texture2D::INTERNAL_CALL_ReadPixels(Texture2D* self, Rect* source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps)
{
    static ScriptCallable<void(Texture2D*, Rect*, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.Texture2D::INTERNAL_CALL_ReadPixels(OrvaneEngine.Texture2D,OrvaneEngine.Rect&,System.Int32,"
        "System.Int32,System.Boolean)");
    call(self, source, destX, destY, recalculateMipMaps ? 1 : 0);
}

bool Texture2D::LoadImage(Array<uint8_t>* data)
{
    static ScriptCallable<int32_t(Texture2D*, Array<uint8_t>*)> call(
        "OrvaneEngine.Texture2D::LoadImage(System.Byte[])");
    // The boolean comes back as a 32-bit integer, and anything but 0 counts as success.
    return call(this, data) != 0;
}

Array<uint8_t>* Texture2D::EncodeToPNG()
{
    static ScriptCallable<Array<uint8_t>*(Texture2D*)> call("OrvaneEngine.Texture2D::EncodeToPNG()");
    return call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture2D, OrvaneEngine::Texture, METHOD(get_whiteTexture), METHOD(SetPixel),
                    METHOD(GetPixelBilinear), METHOD(ReadPixels), METHOD(LoadImage),
                    METHOD(EncodeToPNG), METHOD(Internal_Create), METHOD(INTERNAL_CALL_SetPixel),
                    METHOD(INTERNAL_CALL_ReadPixels));
