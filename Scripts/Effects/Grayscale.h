#pragma once

#include "Scripts/Effects/ImageEffectBase.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Effects {

// Turns each colour into a grey level, offsets it and looks it up in the ramp texture.
class Grayscale : public ImageEffectBase {
public:
    OrvaneEngine::Texture* rampTexture = nullptr;
    float rampOffset = 0.0f;

    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
