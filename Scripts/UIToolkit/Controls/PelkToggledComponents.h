#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Enables one list of script components and disables another as the
// PelkToggle on the same object (added with this one) turns on, and the
// other way when it turns off. Main thread only.
class PelkToggledComponents : public OrvaneEngine::ScriptBehaviour {
public:
    using Components = System::Collections::Generic::List<OrvaneEngine::ScriptBehaviour*>;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Toggled Components";

    // ---- Fields, in scene-data order ----
    Components* enableWhenOn;
    Components* enableWhenOff;
    // Old data: one component, enabled when off with legacyInverse.
    OrvaneEngine::ScriptBehaviour* legacyTarget = nullptr;
    bool legacyInverse = false;

    PelkToggledComponents();

    // Moves the old target into a list when both are empty (else drops it),
    // then follows the toggle's changes.
    void Awake();
    // The toggle's change callback: reads the changing toggle (`current`);
    // only while this component is enabled.
    void ApplyToggle();

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace Pelk
