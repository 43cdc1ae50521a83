#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects {

// Remaps the red, green and blue channels through three curves baked into a
// 256 x 4 lookup (rows 0 to 2; row 3 unused), adjusts saturation, can blend
// toward a second curve set by scene depth (a 256 x 1 depth-mix lookup) and
// can replace one selected colour by another. The curves are baked only when
// a rebuild is pending (after Start and on RefreshLookups).
class ColorCorrectionCurvesSaturation : public PostEffectsBase {
public:
    ColorCorrectionCurvesSaturation() : PostEffectsBase(kOperations) {}

    OrvaneEngine::AnimationCurve* redCurve = nullptr;
    OrvaneEngine::AnimationCurve* greenCurve = nullptr;
    OrvaneEngine::AnimationCurve* blueCurve = nullptr;
    bool correctByDepth = false;
    OrvaneEngine::AnimationCurve* depthMixCurve = nullptr;
    OrvaneEngine::AnimationCurve* depthRedCurve = nullptr;
    OrvaneEngine::AnimationCurve* depthGreenCurve = nullptr;
    OrvaneEngine::AnimationCurve* depthBlueCurve = nullptr;
    OrvaneEngine::Material* simpleMaterial = nullptr;
    OrvaneEngine::Material* depthMaterial = nullptr;
    OrvaneEngine::Material* selectiveMaterial = nullptr;
    OrvaneEngine::Texture2D* channelLookup = nullptr;
    OrvaneEngine::Texture2D* depthChannelLookup = nullptr;
    OrvaneEngine::Texture2D* depthMixLookup = nullptr;
    float saturation = 1.0f;
    bool selectiveReplace = false;
    OrvaneEngine::Color selectFromColor{1.0f, 1.0f, 1.0f, 1.0f};
    OrvaneEngine::Color selectToColor{1.0f, 1.0f, 1.0f, 1.0f};
    // 0 simple, 1 advanced (asks for depth support).
    int32_t curvesMode = 0;
    bool rebuildInEditor = true;
    OrvaneEngine::Shader* depthShader = nullptr;
    OrvaneEngine::Shader* simpleShader = nullptr;
    OrvaneEngine::Shader* selectiveShader = nullptr;
    bool rebuildPending = true;

    void Start();
    bool PrepareResources();
    // Bakes the curves into the three lookups (nothing without all three of
    // the red, green and blue curves).
    void RebuildLookups();
    void RefreshLookups();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
