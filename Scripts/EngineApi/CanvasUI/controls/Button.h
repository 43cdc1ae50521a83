#pragma once

#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"
#include "Scripts/EngineApi/ScriptEvent.h"

namespace OrvaneEngine::CanvasUI {

// The event a button fires when it is clicked.
class ClickEvent : public ScriptEvent<> {};

// A selectable that turns a left click or a submit into its click event
// ("UI/Button"). A submit also shows the pressed look for the colours' fade
// time of unscaled time before the button looks as its state says again.
class Button : public Selectable {
public:
    Button();

    ClickEvent* get_onClick() const { return m_OnClick; }
    void set_onClick(ClickEvent* value) { m_OnClick = value; }

    // Only the left button presses.
    void OnPointerClick(PointerEventInfo* eventData);
    // Presses, then (active and interactable) shows the pressed look until
    // the fade time passed.
    void OnSubmit(UIEventData* eventData);
    // Fires onClick when active and interactable.
    void Press();

    // Persisted.
    ClickEvent* m_OnClick;

private:
    ORVANE_SCRIPT_ACCESS;

    IEnumerator FinishSubmit();
};

}  // namespace OrvaneEngine::CanvasUI
