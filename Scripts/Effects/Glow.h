#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Effects {

// A tinted quarter-size blur of the image added over the untouched image.
// The settings are clamped and stored back every frame.
class Glow : public OrvaneEngine::ScriptBehaviour {
public:
    float intensity = 1.5f;
    int32_t passCount = 3;
    float spreadPerPass = 0.7f;
    OrvaneEngine::Color tint{1.0f, 1.0f, 1.0f, 0.0f};
    OrvaneEngine::Shader* compositeShader = nullptr;
    OrvaneEngine::Material* compositeMaterial = nullptr;
    OrvaneEngine::Shader* blurShader = nullptr;
    OrvaneEngine::Material* blurMaterial = nullptr;
    OrvaneEngine::Shader* downsampleShader = nullptr;
    OrvaneEngine::Material* downsampleMaterial = nullptr;

    // Made on first use from their shaders, hide flags 13.
    OrvaneEngine::Material* get_CompositeMaterial();
    OrvaneEngine::Material* get_BlurMaterial();
    OrvaneEngine::Material* get_DownsampleMaterial();
    void Start();
    void OnDisable();
    void ConeTapPass(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* dest, int32_t pass);
    void TintedDownSample(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* dest);
    void AddGlow(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* dest);
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);

private:
    ORVANE_SCRIPT_ACCESS;
    Array<OrvaneEngine::Vector2>* taps = nullptr;
};

}  // namespace Effects
