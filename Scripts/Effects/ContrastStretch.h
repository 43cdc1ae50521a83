#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"

namespace Effects {

// Measures the image's luminance range on the device every frame (a
// luminance pass, then halving passes down to one texel that holds the
// lowest and highest luminance), lets a one-texel adapted range follow it
// frame-rate independently, and stretches the image to the adapted range.
class ContrastStretch : public OrvaneEngine::ScriptBehaviour {
public:
    float adaptRate = 0.02f;
    float minimumLimit = 0.2f;
    float maximumLimit = 0.6f;
    // The ping-pong pair of 1 x 1 textures holding the adapted range.
    Array<OrvaneEngine::RenderTexture*>* adaptTextures = Array<OrvaneEngine::RenderTexture*>::New(2);
    int32_t currentAdaptIndex = 0;
    OrvaneEngine::Shader* luminanceShader = nullptr;
    OrvaneEngine::Material* luminanceMaterial = nullptr;
    OrvaneEngine::Shader* reduceShader = nullptr;
    OrvaneEngine::Material* reduceMaterial = nullptr;
    OrvaneEngine::Shader* adaptShader = nullptr;
    OrvaneEngine::Material* adaptMaterial = nullptr;
    OrvaneEngine::Shader* applyShader = nullptr;
    OrvaneEngine::Material* applyMaterial = nullptr;

    OrvaneEngine::Material* get_LuminanceMaterial();
    OrvaneEngine::Material* get_ReduceMaterial();
    OrvaneEngine::Material* get_AdaptMaterial();
    OrvaneEngine::Material* get_ApplyMaterial();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    // Moves the adapted range toward the measured one (the 1 x 1 luminance).
    void UpdateAdaptation(OrvaneEngine::RenderTexture* luminance);
};

}  // namespace Effects
