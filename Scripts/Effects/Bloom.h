#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects {

// Bright parts of the image bleed light into their surroundings, with
// optional lens flares (tinted ghosts, stretched streaks, or both). The work
// runs at a quarter of the source size, in half-float buffers when the
// camera renders HDR. Passes: blend 2 down-sample, 6 quarter copy, 10
// accumulate, 3 and 7 mask multiply, 9 scaled add, 0/1/`blendMode` composite;
// blur-and-flares 4 blur step, 2 and 3 streak cut and tint, 1 stretch; bright
// pass 0 (one threshold) and 1 (threshold colour); the ghost material's
// passes all at once.
class Bloom : public PostEffectsBase {
public:
    Bloom() : PostEffectsBase(kOperations) {}

    int32_t inspectorMode = 0;
    int32_t blendMode = 1;
    // 0 automatic, 1 on, any other value off.
    int32_t hdrMode = 0;
    bool usingHdr = false;
    // The base blur offset, in units of 1/512.
    float separableSpread = 2.5f;
    // 0 cheap, 1 or more high.
    int32_t quality = 1;
    float bloomStrength = 0.5f;
    float brightThreshold = 0.5f;
    OrvaneEngine::Color thresholdTint{1.0f, 1.0f, 1.0f, 1.0f};
    // Stored clamped to 1..10 each frame.
    int32_t blurRepeats = 2;
    int32_t streakBlurRepeats = 2;
    // In radians.
    float streakRotation = 0.0f;
    // 0 ghosts only, 1 streaks only, any other value both.
    int32_t flareMode = 1;
    float streakWidth = 2.5f;
    // Flares run only above the smallest normal float.
    float flareIntensity = 0.0f;
    float flareThreshold = 0.3f;
    float flareSaturation = 0.75f;
    OrvaneEngine::Color flareTintA{0.4f, 0.4f, 0.8f, 0.75f};
    OrvaneEngine::Color flareTintB{0.4f, 0.8f, 0.8f, 0.75f};
    OrvaneEngine::Color flareTintC{0.8f, 0.4f, 0.8f, 0.75f};
    OrvaneEngine::Color flareTintD{0.8f, 0.4f, 0.0f, 0.75f};
    float auxiliaryWidth = 1.0f;
    OrvaneEngine::Texture2D* flareMask = nullptr;
    OrvaneEngine::Shader* flareShader = nullptr;
    OrvaneEngine::Material* flareMaterial = nullptr;
    OrvaneEngine::Shader* blendShader = nullptr;
    OrvaneEngine::Material* blendMaterial = nullptr;
    OrvaneEngine::Shader* blurFlareShader = nullptr;
    OrvaneEngine::Material* blurFlareMaterial = nullptr;
    OrvaneEngine::Shader* brightPassShader = nullptr;
    OrvaneEngine::Material* brightPassMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void BrightPassTinted(OrvaneEngine::Color threshold, OrvaneEngine::RenderTexture* from,
                          OrvaneEngine::RenderTexture* to);
    void BrightPass(float threshold, OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    void ApplyFlareMask(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    void BlendFlares(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    void AddScaled(float intensity, OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    void Main() {}

private:
    static const Operations kOperations;
    // The blur repetitions at quarter size; `bloom` ends up blurred (and, in
    // high quality, holding the accumulated repetitions).
    void BlurRepetitions(OrvaneEngine::RenderTexture*& bloom, OrvaneEngine::RenderTexture* quarterColor,
                         OrvaneEngine::RenderTextureFormat format, float aspect);
    void Flares(OrvaneEngine::RenderTexture* bloom, OrvaneEngine::RenderTexture* quarterColor,
                OrvaneEngine::RenderTextureFormat format, float aspect);
    void Streaks(OrvaneEngine::RenderTexture* bloom, OrvaneEngine::RenderTexture* quarterColor,
                 OrvaneEngine::RenderTexture* flares, float aspect);
};

}  // namespace Effects
