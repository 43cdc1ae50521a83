#pragma once

#include "Scripts/Effects/ImageEffectBase.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Effects {

// Looks each colour channel up in the ramp texture.
class ColorCorrectionRamp : public ImageEffectBase {
public:
    OrvaneEngine::Texture* rampTexture = nullptr;

    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
