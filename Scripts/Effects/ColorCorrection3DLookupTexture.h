#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Texture3D.h"

namespace Effects {

// Maps every pixel through a three-dimensional colour lookup: the 16-cubed
// identity (built on the first frame without a lookup) or one converted from
// a strip of n square slices side by side (n x n², row 0 first). Pass 0
// serves the gamma colour space, pass 1 the linear one.
class ColorCorrection3DLookupTexture : public PostEffectsBase {
public:
    ColorCorrection3DLookupTexture() : PostEffectsBase(kOperations) {}

    OrvaneEngine::Shader* lookupShader = nullptr;
    OrvaneEngine::Material* lookupMaterial = nullptr;
    OrvaneEngine::Texture3D* convertedLookup = nullptr;
    // What ConvertStrip was handed for the current lookup; empty for the
    // identity.
    ScriptString* convertedFrom = ScriptString::NewUtf8("");

    bool PrepareResources();
    void OnDisable();
    void OnDestroy();
    void SetIdentityLookup();
    // Height == floor(sqrt(width)), the square root in single precision.
    bool IsValidStrip(OrvaneEngine::Texture2D* texture);
    // Replaces the lookup by the strip's; a missing texture logs an error, an
    // invalid one a warning naming it (the old lookup stays).
    void ConvertStrip(OrvaneEngine::Texture2D* texture, ScriptString* path);
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
    void InstallLookup(int32_t n, Array<OrvaneEngine::Color>* colors);
};

}  // namespace Effects
