#pragma once

#include "Scripts/Effects/ImageEffectBase.h"
#include "Scripts/EngineApi/RenderTexture.h"

namespace Effects {

// Blends each frame into a full-size accumulation that keeps `keepAmount` of
// the frames before, and shows the accumulation. A change of the source's
// size starts the accumulation afresh from the new frame.
class MotionBlur : public ImageEffectBase {
public:
    float keepAmount = 0.8f;
    bool blurAccumulation = false;
    OrvaneEngine::RenderTexture* accumulation = nullptr;

    void Start();
    void OnDisable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
