#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// A list of items of which one is selected. So far it holds the selected
// item's text, whether items are localisation keys, and the list that is
// notifying its listeners right now (current), which labels read from
// their selection event target; its items and drop-down come with the
// controls. Main thread only.
class UIPopupList : public OrvaneEngine::ScriptBehaviour {
public:
    // The list whose change notification is running; null otherwise.
    static UIPopupList* current;

    // ---- Fields, in order ----
    // The items are keys of the localisation table.
    bool isLocalized = false;
    ScriptString* selection = nullptr;

    ScriptString* get_value() { return selection; }
    void set_value(ScriptString* value) { selection = value; }
};

}  // namespace Pelk
