#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// Blurs the image by a position-dependent amount: pass quality x 2, plus one
// for the second focus mode. With a down-sample the blur goes into a reduced
// target that pass 6 combines with the source into the destination.
class TiltShift : public PostEffectsBase {
public:
    TiltShift() : PostEffectsBase(kOperations) {}

    int32_t focusMode = 0;
    int32_t quality = 1;
    float blurArea = 1.0f;
    float maxBlurSize = 5.0f;
    int32_t downsample = 0;
    OrvaneEngine::Shader* tiltShiftShader = nullptr;
    OrvaneEngine::Material* tiltShiftMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
