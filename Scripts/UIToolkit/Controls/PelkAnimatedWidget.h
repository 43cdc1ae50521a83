#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkWidget;

// Lets an animation clip drive the size of the widget on its game object:
// `width` and `height`, rounded to whole pixels (halves to even), go
// through the widget's setters (which keep its minimum size) on enable and
// after every animation pass. Main thread only.
class PelkAnimatedWidget : public OrvaneEngine::ScriptBehaviour {
public:
    float width = 1.0f;
    float height = 1.0f;

    void OnEnable();
    void LateUpdate();

private:
    ORVANE_SCRIPT_ACCESS;

    PelkWidget* widget = nullptr;
};

}  // namespace Pelk
