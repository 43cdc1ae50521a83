#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Scrolls the renderer's own material sideways with the game time while
// scrolling: x offset = time × scrollSpeed (negated when reverse). Main
// thread only.
class TextureScroller : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Settings ----
    bool scrolling = false;
    float scrollSpeed = 1.0f;
    bool reverse = false;

    void Update();
};

}  // namespace Racing
