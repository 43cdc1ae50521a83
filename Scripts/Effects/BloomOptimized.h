#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// The light bloom: a bright-passed down-sample by 4 (or 2), blurred a number
// of times with one of two separable variants, added back over the image.
// One material: 0 composite, 1 down-sample with threshold, 2 and 3 vertical
// and horizontal blur, 4 and 5 the alternative pair.
class BloomOptimized : public PostEffectsBase {
public:
    BloomOptimized() : PostEffectsBase(kOperations) {}

    float threshold = 0.25f;
    float intensity = 0.75f;
    float blurSize = 1.0f;
    // 0 works at a quarter of the size, 1 at half.
    int32_t resolution = 0;
    int32_t blurIterations = 1;
    int32_t blurVariant = 0;
    OrvaneEngine::Shader* bloomShader = nullptr;
    OrvaneEngine::Material* bloomMaterial = nullptr;

    bool PrepareResources();
    void OnDisable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
