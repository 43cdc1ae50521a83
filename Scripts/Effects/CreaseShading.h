#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// Darkens creases: the scene depth against a blurred half-size copy of it,
// the image darkened by the difference. Needs the camera's depth texture.
class CreaseShading : public PostEffectsBase {
public:
    CreaseShading() : PostEffectsBase(kOperations) {}

    float intensity = 0.5f;
    int32_t blurIterations = 1;
    // In units of 1/512 of the image height.
    float blurSpread = 1.0f;
    OrvaneEngine::Shader* blurShader = nullptr;
    OrvaneEngine::Material* blurMaterial = nullptr;
    // Copies the scene depth into colour.
    OrvaneEngine::Shader* depthShader = nullptr;
    OrvaneEngine::Material* depthMaterial = nullptr;
    OrvaneEngine::Shader* applyShader = nullptr;
    OrvaneEngine::Material* applyMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
