#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Effects {

// A cone-tap blur on a quarter-size copy of the image, stretched back over
// the screen. All Blur components share one material.
class Blur : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t passCount = 3;
    float spreadPerPass = 0.6f;
    OrvaneEngine::Shader* blurShader = nullptr;
    static OrvaneEngine::Material* sharedMaterial;

    // Made from this component's shader when missing (hide flags 4).
    OrvaneEngine::Material* get_SharedMaterial();
    void Start();
    // Destroys the material every Blur shares.
    void OnDisable();
    void ConeTapPass(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* dest, int32_t pass);
    void QuarterDownSample(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* dest);
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);

private:
    ORVANE_SCRIPT_ACCESS;
    // The four tap offsets, refilled for every blit.
    Array<OrvaneEngine::Vector2>* taps = nullptr;
};

}  // namespace Effects
