#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/CanvasUI/events/PressTransition.h"

namespace OrvaneEngine::CanvasUI {

class PointerEventInfo;

// One mouse button's transition this frame and the record of its pointer.
class MouseButtonFrame : public ScriptObject {
public:
    static MouseButtonFrame* New();

    PressTransition get_transition() const { return m_Transition; }
    void set_transition(PressTransition value) { m_Transition = value; }
    PointerEventInfo* get_record() const { return m_Record; }
    void set_record(PointerEventInfo* value) { m_Record = value; }

    // Pressed, or pressed and released.
    bool WentDownThisFrame() const;
    // Released, or pressed and released.
    bool WentUpThisFrame() const;

private:
    ORVANE_SCRIPT_ACCESS;

    PressTransition m_Transition = PressTransition::Pressed;
    PointerEventInfo* m_Record = nullptr;
};

}  // namespace OrvaneEngine::CanvasUI
