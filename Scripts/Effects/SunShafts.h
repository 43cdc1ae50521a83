#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

// Light shafts from a sun position on the screen: a shaft mask from the
// image and the depth texture (or a skybox render), blurred radially toward
// the sun in reduced-size buffers, composed over the image. Shader passes:
// 0 and 4 the two compose blends, 1 one radial blur step, 2 the mask from
// depth, 3 the mask from the skybox. A sun behind the camera adds nothing.
class SunShafts : public PostEffectsBase {
public:
    SunShafts() : PostEffectsBase(kOperations) {}

    // 0 low (a quarter), 1 normal (a half), 2 high (full size); others low.
    int32_t bufferResolution = 1;
    int32_t composeMode = 0;
    OrvaneEngine::Transform* sunSource = nullptr;
    int32_t blurIterations = 2;
    OrvaneEngine::Color shaftColor{1.0f, 1.0f, 1.0f, 1.0f};
    float blurRadius = 2.5f;
    float shaftIntensity = 1.15f;
    float skyboxWeight = 0.75f;
    float maxSunDistance = 0.75f;
    bool useDepthMask = true;
    OrvaneEngine::Shader* shaftsShader = nullptr;
    OrvaneEngine::Material* shaftsMaterial = nullptr;
    OrvaneEngine::Shader* clearShader = nullptr;
    OrvaneEngine::Material* clearMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
    void SetBlurRadius(float radius);
};

}  // namespace Effects
