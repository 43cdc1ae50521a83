#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class PelkProgressBar;
class PelkToggle;
class UIPopupList;

// Keeps the state of the control on its game object in the player
// preferences: a popup list's value, a toggle's state, a bar's (slider's)
// value, or else which toggle among the object's children is on. Restores
// on every enable (through the control's own setter, so its listeners hear
// it) and saves on every change; the group of children saves when the
// component is disabled. Main thread only.
class PelkSavedOption : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Saved Option";
    // The key without keyName: this, then the object's name.
    static constexpr const char* kKeyPrefix = "PelkOption ";

    // ---- Fields, in scene-data order ----
    // Empty: the derived key.
    ScriptString* keyName = nullptr;
    UIPopupList* popupList = nullptr;
    PelkToggle* toggle = nullptr;
    PelkProgressBar* progressBar = nullptr;

    ScriptString* get_key();

    // ---- Engine messages ----
    void Awake();
    void OnEnable();
    void OnDisable();

    // ---- Callbacks (the control's onChange) ----
    void SaveSelection();
    void SaveState();
    void SaveProgress();

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace Pelk
