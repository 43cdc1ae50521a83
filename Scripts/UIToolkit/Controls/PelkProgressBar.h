#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// A bar that shows a value from 0 to 1. So far it holds the value and the
// bar that is notifying its listeners right now (current), which labels
// read from their progress event targets; its drawing, steps and change
// notification come with the controls. Main thread only.
class PelkProgressBar : public OrvaneEngine::ScriptBehaviour {
public:
    // The bar whose change notification is running; null otherwise.
    static PelkProgressBar* current;

    // ---- Fields, in order ----
    float rawValue = 1.0f;

    float get_value() { return rawValue; }
    // Clamped to 0..1 (NaN gives 0).
    void set_value(float value);
};

}  // namespace Pelk
