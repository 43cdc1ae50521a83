#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

// The older depth of field: a circle of confusion per pixel from the
// camera's depth texture, a reduced copy of the image blurred in several
// ways, the sharp and blurred images blended by the circle of confusion for
// the background and (quality 2 and up) the foreground, and optional bokeh
// sprites (one quad per low-resolution pixel, from QuadMeshes) for bright
// out-of-focus points.
//
// Main material passes: 0 background composite, 2 its focus view, 4
// foreground composite, 1 its focus view, 3 circle of confusion into alpha,
// 5 foreground preparation, 6 smooth down-sample, 8 add bokeh, 11 extract
// bokeh points. Blur material: 0 background low blur, 1 foreground low blur,
// 2 foreground medium blur, 3 combine low and medium, 4 medium blur.
class DepthOfFieldDeprecated : public PostEffectsBase {
public:
    DepthOfFieldDeprecated() : PostEffectsBase(kOperations) {}

    static constexpr int32_t SmoothDownsamplePass = 6;
    static constexpr float BokehExtraBlur = 2.0f;

    int32_t qualityLevel = 1;
    int32_t resolutionLevel = 4;
    bool simpleMode = true;
    float focusDistance = 1.0f;
    float focusSmoothness = 0.5f;
    float advancedFocusDistance = 0.0f;
    float nearCurve = 1.0f;
    float farCurve = 1.0f;
    float activeNearCurve = 2.0f;
    float activeFarCurve = 2.0f;
    float focusDepth01 = 0.1f;
    OrvaneEngine::Transform* focusTarget = nullptr;
    float focusRange = 0.0f;
    int32_t blurQuality = 2;
    float blurSpread = 1.75f;
    float foregroundSpread = 1.15f;
    OrvaneEngine::Shader* blurShader = nullptr;
    OrvaneEngine::Material* blurMaterial = nullptr;
    OrvaneEngine::Shader* mainShader = nullptr;
    OrvaneEngine::Material* mainMaterial = nullptr;
    bool showFocus = false;
    // Bit 0: bokeh on the background; bit 1: on the foreground.
    int32_t bokehLayers = 1;
    float aspect = 1.25f;
    float baseStep = 0.001953125f;
    bool bokehEnabled = false;
    bool bokehSupported = true;
    OrvaneEngine::Shader* bokehShader = nullptr;
    OrvaneEngine::Texture2D* bokehSprite = nullptr;
    float bokehSize = 2.4f;
    float bokehStrength = 0.15f;
    float bokehContrastThreshold = 0.1f;
    float bokehLuminanceThreshold = 0.55f;
    int32_t bokehDownsample = 1;
    OrvaneEngine::Material* bokehMaterial = nullptr;
    OrvaneEngine::RenderTexture* foregroundImage = nullptr;
    OrvaneEngine::RenderTexture* mediumImage = nullptr;
    OrvaneEngine::RenderTexture* defocusImage = nullptr;
    OrvaneEngine::RenderTexture* lowImage = nullptr;
    OrvaneEngine::RenderTexture* bokehTarget = nullptr;
    OrvaneEngine::RenderTexture* bokehPoints = nullptr;

    // The materials as PrepareResources makes them, without the support check.
    void CreateMaterials();
    bool PrepareResources();
    // Drops the shared bokeh meshes.
    void OnDisable();
    // Asks the camera for its depth texture.
    void OnEnable();
    // The normalised depth of the point `distance` in front of the camera.
    float FocusDepth01(float distance);
    int32_t BaseDivider();
    int32_t LowDivider(int32_t divider);
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    // Iterations 1: one separable blur; 2: the hexagonal blur; 3 and up both.
    void BlurBackground(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to, int32_t iterations,
                        int32_t pass, float spread);
    // The same with `from` bound as the foreground source.
    void BlurForeground(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to, int32_t iterations,
                        int32_t pass, float spread);
    void BlurHex(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to, int32_t pass, float spread,
                 OrvaneEngine::RenderTexture* temp);
    void Downsample(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    // The sprites of `points` drawn into `target`, then added onto `final`.
    void AddBokeh(OrvaneEngine::RenderTexture* points, OrvaneEngine::RenderTexture* target,
                  OrvaneEngine::RenderTexture* final);
    void ReleaseImages();
    void AllocateImages(bool foreground, OrvaneEngine::RenderTexture* source, int32_t divider, int32_t lowDivider);
    void Main() {}

private:
    static const Operations kOperations;
    // One separable step: along y into temp, along x into `to`.
    void BlurSeparable(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to,
                       OrvaneEngine::RenderTexture* temp, int32_t pass, float spread);
    void BlurOffsetsBlit(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to, int32_t pass, float x,
                         float y);
};

}  // namespace Effects
