#pragma once

#include <cstdint>

#include "Scripts/Effects/PostEffectsBase.h"

namespace Effects {

// Smooths jagged edges with one of seven antialiasing shaders, chosen by
// `mode` (0 to 6). Materials are made quietly, so a device without one mode's
// shader still runs the others (that mode then copies the image through);
// only the mode-5 shader must be supported.
class Antialiasing : public PostEffectsBase {
public:
    Antialiasing() : PostEffectsBase(kOperations) {}

    int32_t mode = 1;
    bool alternatePass = false;
    float sampleOffset = 0.2f;
    float blurExtent = 18.0f;
    float lowThreshold = 0.05f;
    float highThreshold = 0.2f;
    float sharpnessFactor = 4.0f;
    bool sharpResolve = false;
    OrvaneEngine::Shader* mode5Shader = nullptr;
    OrvaneEngine::Material* mode5Material = nullptr;
    OrvaneEngine::Shader* mode6Shader = nullptr;
    OrvaneEngine::Material* mode6Material = nullptr;
    OrvaneEngine::Shader* mode4Shader = nullptr;
    OrvaneEngine::Material* mode4Material = nullptr;
    OrvaneEngine::Shader* mode2Shader = nullptr;
    OrvaneEngine::Material* mode2Material = nullptr;
    OrvaneEngine::Shader* mode3Shader = nullptr;
    OrvaneEngine::Material* mode3Material = nullptr;
    OrvaneEngine::Shader* mode0Shader = nullptr;
    OrvaneEngine::Material* mode0Material = nullptr;
    OrvaneEngine::Shader* mode1Shader = nullptr;
    OrvaneEngine::Material* mode1Material = nullptr;

    // The current mode's material; null for a mode outside 0 to 6.
    OrvaneEngine::Material* ModeMaterial();
    bool PrepareResources();
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    static const Operations kOperations;
    // Runs the current mode; false when it has no case (the image is copied).
    bool RunMode(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
};

}  // namespace Effects
