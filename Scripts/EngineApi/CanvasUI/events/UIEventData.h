#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {
class GameObject;
}

namespace OrvaneEngine::CanvasUI {

class EventSystem;
class InputModuleBase;

// The record every UI event carries: the event system that made it and
// whether a receiver took the event. Selection, submit and cancel events
// carry it as it is; the navigation and pointer records extend it. Records
// are reused by their owners: receivers must not keep them past the call.
class UIEventData : public ScriptObject {
public:
    static UIEventData* New(EventSystem* owner);

    void ClearConsumed() { m_Consumed = false; }
    void Consume() { m_Consumed = true; }
    bool get_consumed() const { return m_Consumed; }

    EventSystem* get_owner() const { return m_Owner; }
    // The owner's active input module and its selected object; writing the
    // selection asks the owner to select the object with this record. They
    // are defined with the event system.
    InputModuleBase* get_activeInputModule();
    GameObject* get_selection();
    void set_selection(GameObject* value);

protected:
    // Subclasses' New stores the owner through it.
    void SetOwner(EventSystem* owner) { m_Owner = owner; }

private:
    ORVANE_SCRIPT_ACCESS;

    EventSystem* m_Owner = nullptr;
    bool m_Consumed = false;
};

}  // namespace OrvaneEngine::CanvasUI
