#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Gives its object's widget a starting alpha and, when asked, fades it in
// again each time the object is enabled (with the object's tween, played
// forward from its start). Without a widget on the object both raise a
// null-reference error.
class WidgetFadeIn : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Fields, in scene-data order ----
    float startAlpha = 0.0f;
    bool replayOnEnable = false;

    void Start();
    void OnEnable();

private:
    void PresetAlpha();
};

}  // namespace FrontEnd
