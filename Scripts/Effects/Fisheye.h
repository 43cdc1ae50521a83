#pragma once

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// Bends the image outwards with a strength per axis; the horizontal one is
// scaled by the source's aspect ratio. Every pass of the material draws.
class Fisheye : public PostEffectsBase {
public:
    Fisheye() : PostEffectsBase(kOperations) {}

    float strengthX = 0.05f;
    float strengthY = 0.05f;
    OrvaneEngine::Shader* fisheyeShader = nullptr;
    OrvaneEngine::Material* fisheyeMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
