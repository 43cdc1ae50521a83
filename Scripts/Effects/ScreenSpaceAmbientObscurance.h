#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects {

// Darkens the image where nearby depth occludes it: view positions from the
// camera's depth texture and the inverse projection, an obscurance term at
// full or half size, a separable blur, a composite. Runs after opaque
// geometry. Shader passes: 0 obscurance, 1 blur step along the axis vector,
// 2 composite, 4 up-sample (3 unused).
class ScreenSpaceAmbientObscurance : public PostEffectsBase {
public:
    ScreenSpaceAmbientObscurance() : PostEffectsBase(kOperations) {}

    float intensity = 0.5f;
    float radius = 0.2f;
    int32_t blurPasses = 1;
    float blurDistance = 1.25f;
    int32_t downsampleShift = 0;
    OrvaneEngine::Texture2D* randomTexture = nullptr;
    OrvaneEngine::Shader* obscuranceShader = nullptr;
    OrvaneEngine::Material* obscuranceMaterial = nullptr;

    bool PrepareResources();
    void OnDisable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
