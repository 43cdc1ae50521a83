#pragma once

#include "Scripts/EngineApi/CanvasUI/events/PointerInputModuleBase.h"

namespace OrvaneEngine::CanvasUI {

// Drives the UI from the touch screen: every touch is a pointer of its own,
// forgotten when lifted. Without touch support it would emulate one touch
// with the left mouse button; this platform supports touch, so the module is
// supported whenever it is enabled.
class TouchInputModule : public PointerInputModuleBase {
public:
    bool get_activateOnStandalone() const { return m_ActivateOnStandalone; }
    void set_activateOnStandalone(bool value) { m_ActivateOnStandalone = value; }

    // ---- Overrides ----
    // Sets mousePosition, remembering the last one.
    void Tick();
    bool IsSupported();
    // The base answer; then, with real touches, whether some touch began,
    // moved or holds still.
    bool WantsActivation();
    void Process();
    void Deactivate();
    ScriptString* ToString();

    bool UsesMouseAsTouch();
    void EmulateTouchWithMouse();
    // Each touch in index order: its press and release, then hover and drag
    // while it is down, or its record dropped when it was lifted.
    void ProcessTouches();
    void HandleTouchContact(PointerEventInfo* record, bool pressed, bool released);

private:
    ORVANE_SCRIPT_ACCESS;

    Vector2 m_PreviousMousePosition{0.0f, 0.0f};
    Vector2 m_MousePosition{0.0f, 0.0f};
    bool m_ActivateOnStandalone = false;
};

}  // namespace OrvaneEngine::CanvasUI
