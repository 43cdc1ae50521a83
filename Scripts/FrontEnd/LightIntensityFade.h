#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Fades the light on its object from its starting intensity to
// targetIntensity over duration seconds, after delay seconds with the light
// switched off; destroys its object afterwards when destroyWhenDone. A
// duration of 0 (or one that is not a number) writes no intensity at all.
class LightIntensityFade : public OrvaneEngine::ScriptBehaviour {
public:
    float duration = 1.0f;
    float delay = 0.0f;
    float targetIntensity = 0.0f;
    float startIntensity = 0.0f;
    bool destroyWhenDone = false;
    float elapsed = 0.0f;
    float delayLeft = 0.0f;

    // Reads the light's intensity.
    void Awake();
    void Start();
    void Update();
};

}  // namespace FrontEnd
