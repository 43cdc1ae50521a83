#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Texture.h"

namespace Effects {

// Distance and height fog from the depth texture. The shader gets the
// world-space rays through the four corners of the far plane as the rows of
// a matrix (top left, top right, bottom right, bottom left) and a quad whose
// vertices carry their corner's row in z, so that it can rebuild each
// pixel's world position from depth. The fog mode is the pass.
class GlobalFog : public PostEffectsBase {
public:
    GlobalFog() : PostEffectsBase(kOperations) {}

    int32_t fogMode = 0;
    float cameraNear = 0.5f;
    float cameraFar = 50.0f;
    float cameraFov = 60.0f;
    float cameraAspect = 1.333333f;
    float startDistance = 200.0f;
    float globalDensity = 1.0f;
    float heightScale = 100.0f;
    float height = 0.0f;
    OrvaneEngine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    OrvaneEngine::Shader* fogShader = nullptr;
    OrvaneEngine::Material* fogMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    // One full-screen quad with pass `pass`, vertex z the corner's row.
    static void DrawFrustumQuad(OrvaneEngine::Texture* source, OrvaneEngine::RenderTexture* destination,
                                OrvaneEngine::Material* material, int32_t pass);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
