#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkWidget;
class UIPanel;

// Lets an animation clip drive the alpha of the widget and the panel on its
// game object: `alpha` is copied into both (each when present) on enable
// and after every animation pass (late update). Main thread only.
class PelkAnimatedAlpha : public OrvaneEngine::ScriptBehaviour {
public:
    float alpha = 1.0f;

    // Looks the targets up on this object, then copies once.
    void OnEnable();
    void LateUpdate();

private:
    ORVANE_SCRIPT_ACCESS;

    PelkWidget* widget = nullptr;
    UIPanel* panel = nullptr;
};

}  // namespace Pelk
