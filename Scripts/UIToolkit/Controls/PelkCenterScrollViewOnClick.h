#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Sits on a scroll view's item and centres it when clicked: through the
// centring component above it when there is one (only while that is
// enabled), else by springing the clipped panel above it that carries a
// scroll view, along the view's axes. Main thread only.
class PelkCenterScrollViewOnClick : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Center Scroll View on Click";
    static constexpr float kSpringStrength = 6.0f;

    void OnClick();
};

}  // namespace Pelk
