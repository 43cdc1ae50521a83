#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

// A bar that shows a value from 0 to 1. So far it holds the value, notifies
// its change listeners (onChange) when the value changes, and names the bar
// that is notifying its listeners right now (current), which labels and
// text lists read; its drawing and steps come with the controls. Main
// thread only.
class PelkProgressBar : public OrvaneEngine::ScriptBehaviour {
public:
    // The bar whose change notification is running; null otherwise.
    static PelkProgressBar* current;

    // ---- Fields, in order ----
    float rawValue = 1.0f;
    EventDelegate::List* onChange;

    PelkProgressBar();

    float get_value() { return rawValue; }
    // Clamped to 0..1 (NaN gives 0); a change notifies (see NotifyChange).
    void set_value(float value);

protected:
    // value clamped to 0..1; NaN gives 0.
    static float ClampToUnit(float value) { return value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f); }
    // Runs onChange with current = this when no bar is notifying, the bar is
    // active and enabled and the list holds a valid callback.
    void NotifyChange();
};

}  // namespace Pelk
