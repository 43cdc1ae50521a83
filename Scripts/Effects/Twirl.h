#pragma once

#include "Scripts/Effects/ImageEffectBase.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Effects {

// Rotates the image around the centre inside the elliptical radius.
class Twirl : public ImageEffectBase {
public:
    OrvaneEngine::Vector2 radius{0.3f, 0.3f};
    float angle = 50.0f;
    OrvaneEngine::Vector2 center{0.5f, 0.5f};

    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
