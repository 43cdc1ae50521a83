#pragma once

#include "Scripts/Effects/ImageEffectBase.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Effects {

// A sepia tone; the shader holds the whole tone.
class SepiaTone : public ImageEffectBase {
public:

    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
