#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects {

// The older bloom: a bright pass blurred at quarter size in three rotating
// buffers and blended over the image straight from quarter size, with
// optional ghost flares (vignetted) and stretched streaks. Seven shaders:
// ghosts, vignette, separable blur, add, blend (2 down-sample, 3 mask
// multiply, the composite pass), streak (2 and 3 cut and tint, 1 stretch)
// and bright pass.
class BloomAndFlares : public PostEffectsBase {
public:
    BloomAndFlares() : PostEffectsBase(kOperations) {}

    int32_t inspectorMode = 0;
    int32_t blendMode = 1;
    // 0 automatic, 1 on, any other value off.
    int32_t hdrMode = 0;
    bool usingHdr = false;
    // The base blur offset, in units of 1/512.
    float separableSpread = 1.5f;
    float sourceAlphaMask = 0.5f;
    float bloomStrength = 1.0f;
    float brightThreshold = 0.5f;
    // Raised to 1 (and stored) when below.
    int32_t blurRepeats = 2;
    bool flaresEnabled = false;
    int32_t streakBlurRepeats = 2;
    // 0 ghosts only, 1 streaks only, any other value both.
    int32_t flareMode = 1;
    float streakWidth = 3.5f;
    float flareIntensity = 1.0f;
    float flareThreshold = 0.3f;
    OrvaneEngine::Color flareTintA{0.4f, 0.4f, 0.8f, 0.75f};
    OrvaneEngine::Color flareTintB{0.4f, 0.8f, 0.8f, 0.75f};
    OrvaneEngine::Color flareTintC{0.8f, 0.4f, 0.8f, 0.75f};
    OrvaneEngine::Color flareTintD{0.8f, 0.4f, 0.0f, 0.75f};
    float auxiliaryWidth = 1.0f;
    OrvaneEngine::Texture2D* flareMask = nullptr;
    OrvaneEngine::Shader* flareShader = nullptr;
    OrvaneEngine::Material* flareMaterial = nullptr;
    OrvaneEngine::Shader* vignetteShader = nullptr;
    OrvaneEngine::Material* vignetteMaterial = nullptr;
    OrvaneEngine::Shader* separableBlurShader = nullptr;
    OrvaneEngine::Material* separableBlurMaterial = nullptr;
    OrvaneEngine::Shader* addShader = nullptr;
    OrvaneEngine::Material* addMaterial = nullptr;
    OrvaneEngine::Shader* blendShader = nullptr;
    OrvaneEngine::Material* blendMaterial = nullptr;
    OrvaneEngine::Shader* streakShader = nullptr;
    OrvaneEngine::Material* streakMaterial = nullptr;
    OrvaneEngine::Shader* brightPassShader = nullptr;
    OrvaneEngine::Material* brightPassMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void BrightPass(float threshold, float alphaMask, OrvaneEngine::RenderTexture* from,
                    OrvaneEngine::RenderTexture* to);
    void Vignette(float amount, OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    void BlendFlares(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    void AddScaled(float intensity, OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    void Main() {}

private:
    static const Operations kOperations;
    void Streaks(OrvaneEngine::RenderTexture* quarter, OrvaneEngine::RenderTexture* second,
                 OrvaneEngine::RenderTexture* third, float aspect);
};

}  // namespace Effects
