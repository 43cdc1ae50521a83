#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Texture.h"

namespace Racing {

// Fades the screen in from black: fadeTexture is drawn over the whole screen
// in black, its alpha falling from 1 to 0 over the first second after Start.
// fadeDuration after Start the texture is let go and the fader stops
// drawing. Main thread only.
class ScreenFader : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Settings ----
    OrvaneEngine::Texture* fadeTexture = nullptr;
    float fadeDuration = 3.0f;

    // ---- State (not serialized) ----
    float startTime = 0.0f;
    bool done = false;

    // The fade's alpha at a game time.
    float AlphaAt(float time) const;

    // ---- Engine messages ----
    void Start();
    void Update();
    void OnGUI();
};

}  // namespace Racing
