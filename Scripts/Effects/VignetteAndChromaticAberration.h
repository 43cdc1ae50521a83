#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// Darkens (and optionally blurs) the image toward its edges, then shifts the
// colour channels apart toward the edges, simply (aberration pass 1) or in
// the advanced form (pass 2, `aberrationMode` 1). Aberration pass 0 makes
// the half-size copy the blur starts from; the vignette has one pass; the
// blur's passes are all applied.
class VignetteAndChromaticAberration : public PostEffectsBase {
public:
    VignetteAndChromaticAberration() : PostEffectsBase(kOperations) {}

    int32_t aberrationMode = 0;
    float intensity = 0.375f;
    float chromaticAberration = 0.2f;
    float axialAberration = 0.5f;
    // 0 skips the blur iterations.
    float blur = 0.0f;
    float blurSpread = 0.75f;
    // Handed to the aberration passes as its reciprocal.
    float luminanceDependency = 0.25f;
    float blurDistance = 2.5f;
    OrvaneEngine::Shader* vignetteShader = nullptr;
    OrvaneEngine::Material* vignetteMaterial = nullptr;
    OrvaneEngine::Shader* blurShader = nullptr;
    OrvaneEngine::Material* blurMaterial = nullptr;
    OrvaneEngine::Shader* aberrationShader = nullptr;
    OrvaneEngine::Material* aberrationMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
    // The half-size blurred copy of the source.
    OrvaneEngine::RenderTexture* BlurredHalf(OrvaneEngine::RenderTexture* source);
};

}  // namespace Effects
