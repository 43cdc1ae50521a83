#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Texture.h"

namespace Effects {

// Lays a texture over the image in one full-screen pass; the blend mode is
// the pass: 0 additive, 1 screen blend, 2 multiply, 3 overlay, 4 alpha
// blend, each weighted by the intensity.
class ScreenOverlay : public PostEffectsBase {
public:
    ScreenOverlay() : PostEffectsBase(kOperations) {}

    int32_t blendMode = 3;
    float intensity = 1.0f;
    OrvaneEngine::Texture* texture = nullptr;
    OrvaneEngine::Shader* overlayShader = nullptr;
    OrvaneEngine::Material* overlayMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
