#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/ComputeBuffer.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Transform.h"

namespace Effects {

// The lens-blur depth of field: a circle of confusion in the image's alpha,
// then a disc blur made of shader passes or, on a device with compute
// support, a scatter method that appends bright out-of-focus pixels to a
// point buffer and draws one sprite per point with an indirect draw. The
// near field may be blurred over the focused area too.
//
// Main material passes: 0 circle of confusion, 2 near blur along the
// offsets, 3 near merge, 4 near mask at half size, 5 scatter blur, 6 half
// down-sample, 9 half-resolution scatter composite, 11 and 17 disc blur
// (fewer and more samples), 12 and 18 disc composite, 13 near overlap merge,
// 15 point-extraction down-sample, 16 focus view, 19 point-extraction
// pre-blur, 20 full-resolution copy, 21 full-resolution blur. Scatter
// material: 0 point extraction, 1 half and 2 full-resolution sprites.
class DepthOfFieldLensBlurScatterDX11 : public PostEffectsBase {
public:
    DepthOfFieldLensBlurScatterDX11() : PostEffectsBase(kOperations) {}

    static constexpr int32_t kMaxPoints = 90000;
    // Position, colour and size of one point, as the extraction pass writes it.
    static constexpr int32_t kPointStride = 28;

    bool showFocus = false;
    float focusDistance = 10.0f;
    float focusSize = 0.05f;
    float aperture = 11.5f;
    OrvaneEngine::Transform* focusTarget = nullptr;
    float maxBlur = 2.0f;
    bool fullResolution = false;
    // 0 disc blur, 1 scatter (compute devices only).
    int32_t blurMethod = 0;
    int32_t sampleLevel = 2;
    bool blurNear = false;
    float nearOverlap = 1.0f;
    OrvaneEngine::Shader* mainShader = nullptr;
    OrvaneEngine::Material* mainMaterial = nullptr;
    OrvaneEngine::Shader* scatterShader = nullptr;
    OrvaneEngine::Material* scatterMaterial = nullptr;
    float scatterThreshold = 0.5f;
    float spawnHeuristic = 0.0875f;
    OrvaneEngine::Texture2D* scatterSprite = nullptr;
    float scatterScale = 1.2f;
    float scatterIntensity = 2.5f;
    float focusDepth01 = 10.0f;
    OrvaneEngine::ComputeBuffer* drawArgsBuffer = nullptr;
    OrvaneEngine::ComputeBuffer* pointsBuffer = nullptr;
    float blurWidth = 1.0f;

    bool PrepareResources();
    // Asks the camera for its depth texture.
    void OnEnable();
    // Releases the buffers and destroys both materials.
    void OnDisable();
    void ReleaseComputeResources();
    void CreateComputeResources();
    float FocusDepth01(float distance);
    // The circle of confusion into the image's alpha; with the near blur
    // and dilateNear, widened by the blurred near field.
    void WriteCircleOfConfusion(OrvaneEngine::RenderTexture* image, bool dilateNear);
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
    OrvaneEngine::RenderTexture* Temporary(OrvaneEngine::RenderTexture* like, int32_t width, int32_t height);
    void Offsets(float x, float y, float z, float w);
    void BlitMain(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to, int32_t pass);
    void DiscBlur(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void ScatterFull(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void ScatterHalf(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void SetScatterInputs(OrvaneEngine::RenderTexture* blurred, OrvaneEngine::RenderTexture* nearMask);
    // Appends the points of `from` while it is blitted into `to`.
    void ExtractPoints(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* to);
    // One sprite per appended point into `target`, with one indirect draw.
    void DrawSprites(OrvaneEngine::RenderTexture* target, float texelWidth, float texelHeight, int32_t pass);
    // The near field blurred from `from` through `via` and merged into `into`.
    void BlurNearInto(OrvaneEngine::RenderTexture* from, OrvaneEngine::RenderTexture* via,
                      OrvaneEngine::RenderTexture* into);
};

}  // namespace Effects
