#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerButton.h"
#include "Scripts/EngineApi/CanvasUI/events/PressTransition.h"

namespace OrvaneEngine::CanvasUI {

class MouseButtonEntry;
class PointerEventInfo;

// The frame state of the three mouse buttons, one entry per button in the
// order the buttons were first asked for.
class MouseButtonStates : public ScriptObject {
public:
    static MouseButtonStates* New();

    // Some entry's frame went down (up) this frame, asked in list order.
    bool AnyWentDownThisFrame();
    bool AnyWentUpThisFrame();
    // The button's entry; a new one with an empty frame, appended, when the
    // button has none yet.
    MouseButtonEntry* GetEntry(PointerButton button);
    void SetEntry(PointerButton button, PressTransition transition, PointerEventInfo* record);

    int32_t get_entryCount() const { return m_Entries->get_Count(); }

private:
    ORVANE_SCRIPT_ACCESS;

    System::Collections::Generic::List<MouseButtonEntry*>* m_Entries = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
