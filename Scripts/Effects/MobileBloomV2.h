#pragma once

#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/RenderTexture.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Effects {

// A light bloom outside the effect bases: the image drawn into a
// quarter-screen buffer through a threshold, blurred by separable passes
// and composed with the image. It holds its material directly, caches a
// positive support answer and keeps two quarter-screen buffers while it is
// enabled. Passes: 0 composite, 1 threshold into the quarter buffer, 2 blur
// along the two offsets vectors.
class MobileBloomV2 : public OrvaneEngine::ScriptBehaviour {
public:
    float bloomIntensity = 0.7f;
    float bloomThreshold = 0.75f;
    float blurSpread = 1.0f;
    bool extraBlur = false;
    OrvaneEngine::Material* bloomMaterial = nullptr;
    bool supportedCache = false;
    OrvaneEngine::RenderTexture* bufferA = nullptr;
    OrvaneEngine::RenderTexture* bufferB = nullptr;

    bool IsSupported();
    // Makes each missing buffer a quarter of the screen; existing buffers are
    // kept when the screen changes size.
    void CreateBuffers();
    void OnDisable();
    // Switches the component off and copies the image when unsupported.
    bool SkipIfUnsupported(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void OnRenderImage(OrvaneEngine::RenderTexture* source, OrvaneEngine::RenderTexture* destination);
    void Main() {}

private:
    void BlurPair(OrvaneEngine::Vector4 horizontalA, OrvaneEngine::Vector4 horizontalB,
                  OrvaneEngine::Vector4 verticalA, OrvaneEngine::Vector4 verticalB);
};

}  // namespace Effects
