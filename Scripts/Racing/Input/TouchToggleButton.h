#pragma once

#include "Scripts/EngineApi/Texture.h"
#include "Scripts/Racing/Input/TouchButton.h"

namespace Racing {

// A button that flips Toggled once per touch: the frame a finger holds still
// on it, it reports Pressed for that frame, flips Toggled and shows onTexture
// (toggled) or offTexture (not) when set. Any other frame releases it.
// One-shot by default.
class TouchToggleButton : public TouchButton {
public:
    TouchToggleButton();

    OrvaneEngine::Texture* offTexture = nullptr;
    OrvaneEngine::Texture* onTexture = nullptr;

    void Update();
};

}  // namespace Racing
