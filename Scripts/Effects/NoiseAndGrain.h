#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Effects {

// Film grain whose amount follows each pixel's brightness (dark, mid-grey,
// bright), drawn as one immediate-mode quad per 64 x 64-pixel cell with a
// random texel-aligned offset into a tiling noise texture; with softness the
// grain goes into a smaller buffer first and is blended in. A second shader
// serves compute-capable devices when asked for.
class NoiseAndGrain : public PostEffectsBase {
public:
    NoiseAndGrain() : PostEffectsBase(kOperations) {}

    // The grid cell size in screen pixels.
    static float tileAmount;

    float intensityMultiplier = 0.25f;
    float overallIntensity = 0.5f;
    float blackIntensity = 1.0f;
    float whiteIntensity = 1.0f;
    float midGrey = 0.2f;
    bool useComputeGrain = false;
    float softness = 0.0f;
    bool monochrome = false;
    OrvaneEngine::Vector3 channelIntensities{1.0f, 1.0f, 1.0f};
    OrvaneEngine::Vector3 channelTiling{64.0f, 64.0f, 64.0f};
    float monochromeTiling = 64.0f;
    int32_t noiseFilterMode = 1;
    OrvaneEngine::Texture2D* noiseTexture = nullptr;
    OrvaneEngine::Shader* grainShader = nullptr;
    OrvaneEngine::Material* grainMaterial = nullptr;
    OrvaneEngine::Shader* computeGrainShader = nullptr;
    OrvaneEngine::Material* computeGrainMaterial = nullptr;

    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    // The grid of grain quads over the destination through one pass.
    static void DrawGrainQuads(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination,
                               OrvaneEngine::Material* material, OrvaneEngine::Texture2D* noise, int32_t pass);
    void Main() {}

private:
    static const Operations kOperations;
    bool UsesCompute() const { return useComputeGrain && computeSupported; }
    void SetGrainProperties(OrvaneEngine::Material* material, bool compute);
};

}  // namespace Effects
