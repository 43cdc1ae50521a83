#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace Effects {

// Darkens creases and corners: an occlusion term from the camera's
// depth-and-normals texture at 1 / downsampling of the source size, blurred
// in two separable passes when blurWidth is above 0, multiplied into the
// image. Runs after opaque geometry. The shader has exactly five passes:
// 0 to 2 occlusion at three sample counts, 3 blur along one axis, 4 composite.
class ScreenSpaceAmbientOcclusion : public OrvaneEngine::ScriptBehaviour {
public:
    float radius = 0.4f;
    int32_t sampleQuality = 1;
    float occlusionIntensity = 1.5f;
    int32_t blurWidth = 2;
    int32_t downsampling = 2;
    float occlusionAttenuation = 1.0f;
    float minimumDepth = 0.01f;
    OrvaneEngine::Shader* occlusionShader = nullptr;
    OrvaneEngine::Material* occlusionMaterial = nullptr;
    OrvaneEngine::Texture2D* noiseTexture = nullptr;
    bool supported = false;

    static OrvaneEngine::Material* CreateMaterial(OrvaneEngine::Shader* shader);
    static void DestroyMaterial(OrvaneEngine::Material* material);
    void CreateMaterials();
    void Start();
    // Asks the camera for its depth-and-normals texture (bit 2).
    void OnEnable();
    void OnDisable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
