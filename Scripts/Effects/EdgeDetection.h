#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"
#include "Scripts/EngineApi/Color.h"

namespace Effects {

// Outlines where depth, normals or brightness change, after opaque
// geometry. The edge mode is the pass: 0 and 1 read the depth-and-normals
// texture (camera mode bit 2), 2 and 3 the depth texture (bit 1), 4 the
// image's luminance. A mode changed while running asks the camera for its
// texture on the next frame; bits already set stay set.
class EdgeDetection : public PostEffectsBase {
public:
    EdgeDetection() : PostEffectsBase(kOperations) {}

    int32_t edgeMode = 3;
    float depthSensitivity = 1.0f;
    float normalSensitivity = 1.0f;
    float luminanceThreshold = 0.2f;
    float edgeExponent = 1.0f;
    float sampleDistance = 1.0f;
    float edgesOnly = 0.0f;
    OrvaneEngine::Color edgesOnlyColor{1.0f, 1.0f, 1.0f, 1.0f};
    OrvaneEngine::Shader* edgeShader = nullptr;
    OrvaneEngine::Material* edgeMaterial = nullptr;
    int32_t appliedMode = 3;

    bool PrepareResources();
    // Records the mode the camera was asked for (no resource check).
    void Start();
    // The camera texture the mode reads, ORed into its depth texture mode.
    void RequestCameraTextures();
    void OnEnable();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
};

}  // namespace Effects
