#pragma once

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// Sharpens local contrast by unsharp masking: the image against a blurred
// quarter-size copy of itself, enhanced where they differ by more than the
// threshold.
class ContrastEnhanceUnsharpMask : public PostEffectsBase {
public:
    ContrastEnhanceUnsharpMask() : PostEffectsBase(kOperations) {}

    float intensity = 0.5f;
    float threshold = 0.0f;
    OrvaneEngine::Material* blurMaterial = nullptr;
    OrvaneEngine::Material* compositeMaterial = nullptr;
    // In texels of the quarter-size copy.
    float blurSpread = 1.0f;
    OrvaneEngine::Shader* blurShader = nullptr;
    OrvaneEngine::Shader* compositeShader = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
