/*
 * Creates volume textures and forwards their pixel writes and uploads to the engine. New makes the
 * script object and then has Internal_Create set it up; after that, scripts call SetPixels for
 * each mip level they fill and Apply to upload the result.
 */
#include "Scripts/EngineApi/Texture3D.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Texture3D* Texture3D::New(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    Texture3D* self = NewScriptObject<Texture3D>();
    // Needs the object made just above; self is returned only after the engine call has come back.
    Internal_Create(self, width, height, depth, format, mipmap);
    return self;
}

void Texture3D::Internal_Create(Texture3D* self, int32_t width, int32_t height, int32_t depth, TextureFormat format,
                                bool mipmap)
{
    static ScriptCallable<void(Texture3D*, int32_t, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.Texture3D::Internal_Create(OrvaneEngine.Texture3D,System.Int32,System.Int32,System.Int32,"
        "OrvaneEngine.TextureFormat,System.Boolean)");
    call(self, width, height, depth, static_cast<int32_t>(format), mipmap ? 1 : 0);
}

void Texture3D::SetPixels(Array<Color>* colors, int32_t mipLevel)
{
    static ScriptCallable<void(Texture3D*, Array<Color>*, int32_t)> call(
        "OrvaneEngine.Texture3D::SetPixels(OrvaneEngine.Color[],System.Int32)");
    call(this, colors, mipLevel);
}

// Fills level 0 alone; the other levels come from further SetPixels calls or from Apply with
// updateMipmaps true.
void Texture3D::SetPixels(Array<Color>* colors) { SetPixels(colors, 0); }

void Texture3D::Apply(bool updateMipmaps)
{
    static ScriptCallable<void(Texture3D*, int32_t)> call("OrvaneEngine.Texture3D::Apply(System.Boolean)");
    call(this, updateMipmaps ? 1 : 0);
}

// Asks for the mip maps to be updated, so a caller that filled the levels by hand should use
// Apply(false).
void Texture3D::Apply() { Apply(true); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture3D, OrvaneEngine::Texture, METHOD(Internal_Create));
