#pragma once

#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Texture.h"

namespace Effects {

// Animated film grain and scratches from two tiling textures, with random
// offsets and intensities renewed every frame; colour grain when its shader
// runs here and the effect is not monochrome.
class NoiseAndScratches : public OrvaneEngine::ScriptBehaviour {
public:
    bool monochrome = true;
    bool colorUnsupported = false;
    float grainIntensityMin = 0.1f;
    float grainIntensityMax = 0.2f;
    float grainSize = 2.0f;
    float scratchIntensityMin = 0.05f;
    float scratchIntensityMax = 0.25f;
    float scratchRate = 10.0f;
    float scratchJitter = 0.01f;
    OrvaneEngine::Texture* grainTexture = nullptr;
    OrvaneEngine::Texture* scratchTexture = nullptr;
    OrvaneEngine::Shader* primaryShader = nullptr;
    OrvaneEngine::Shader* colorGrainShader = nullptr;
    OrvaneEngine::Material* primaryMaterial = nullptr;
    OrvaneEngine::Material* colorGrainMaterial = nullptr;
    float scratchTimeLeft = 0.0f;
    float scratchX = 0.0f;
    float scratchY = 0.0f;

    void Start();
    OrvaneEngine::Material* get_CurrentMaterial();
    void OnDisable();
    void ClampSettings();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
