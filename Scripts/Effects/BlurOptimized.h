#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// Blurs the whole image: a down-sample by a power of two, separable
// vertical and horizontal passes repeated with a growing offset, a stretch
// back to the destination. Passes: 0 down-sample, 1 and 3 vertical, 2 and 4
// horizontal (two variants of one pair).
class BlurOptimized : public PostEffectsBase {
public:
    BlurOptimized() : PostEffectsBase(kOperations) {}

    int32_t downsamplePower = 1;
    // In source texels before the down-sample.
    float blurSize = 3.0f;
    int32_t blurRepeats = 2;
    // 0 passes 1 and 2, any other value 3 and 4.
    int32_t blurVariant = 0;
    OrvaneEngine::Shader* blurShader = nullptr;
    OrvaneEngine::Material* blurMaterial = nullptr;

    bool PrepareResources();
    void OnDisable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
