#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects {

// Maps an HDR image to displayable range. Operators 0 to 4 are fixed (1
// remaps luminance through `remapCurve`, baked into a 256 x 1 lookup every
// frame); every other value is adaptive: the image reduced to one luminance
// texel, an adapted value carried between frames in `adaptedLuminance` at
// `adaptationSpeed`, the image mapped by it (5 and 6; other values log an
// error and pass the image through). The output counts as LDR.
class Tonemapping : public PostEffectsBase {
public:
    Tonemapping() : PostEffectsBase(kOperations) {}

    int32_t tonemapperType = 3;
    // Side of the square luminance texture (at least 2 is used).
    int32_t adaptiveTextureSize = 256;
    OrvaneEngine::AnimationCurve* remapCurve = nullptr;
    OrvaneEngine::Texture2D* curveTexture = nullptr;
    // Raised to at least 0.001 (and stored) every frame.
    float exposureAdjustment = 1.5f;
    float middleGrey = 0.4f;
    float whitePoint = 2.0f;
    float adaptationSpeed = 1.5f;
    OrvaneEngine::Shader* tonemapShader = nullptr;
    OrvaneEngine::Material* tonemapMaterial = nullptr;
    OrvaneEngine::RenderTexture* adaptedLuminance = nullptr;
    // Chosen when `adaptedLuminance` is made: 13 when supported, else 2.
    int32_t luminanceFormat = 2;

    bool PrepareResources();
    // Fills `curveTexture` from the curve; the reciprocal of its time range.
    float BakeCurveTexture();
    void OnDisable();
    // Makes `adaptedLuminance` when missing; true only then.
    bool EnsureLuminanceTexture();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
    void Adaptive(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
