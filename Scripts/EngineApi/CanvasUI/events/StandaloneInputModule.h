#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/PointerInputModuleBase.h"

namespace OrvaneEngine::CanvasUI {

class MouseButtonFrame;

// The input mode the module once had to be told: always Mouse now.
#define ORVANE_LEGACY_INPUT_MODE_OBSOLETE \
    "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously."
enum class [[deprecated(ORVANE_LEGACY_INPUT_MODE_OBSOLETE)]] LegacyInputMode : int32_t { Mouse = 0, Buttons = 1 };

// Drives the UI from the mouse and from named axes and buttons: navigation
// between selectable objects, submit and cancel on the selection, and the
// press, click, drag, drop and scroll cycle of three mouse buttons. This
// platform has no mouse, so the module takes part only with
// activateWithoutMouse set.
//
// One frame of Process: SelectedTick to the selection; then, with
// navigation enabled and nothing consumed, Navigate; then, still
// unconsumed, Submit and Cancel; then the mouse buttons.
class StandaloneInputModule : public PointerInputModuleBase {
public:
    ScriptString* get_horizontalAxisName() const { return m_HorizontalAxisName; }
    void set_horizontalAxisName(ScriptString* value) { m_HorizontalAxisName = value; }
    ScriptString* get_verticalAxisName() const { return m_VerticalAxisName; }
    void set_verticalAxisName(ScriptString* value) { m_VerticalAxisName = value; }
    ScriptString* get_submitButtonName() const { return m_SubmitButtonName; }
    void set_submitButtonName(ScriptString* value) { m_SubmitButtonName = value; }
    ScriptString* get_cancelButtonName() const { return m_CancelButtonName; }
    void set_cancelButtonName(ScriptString* value) { m_CancelButtonName = value; }
    float get_actionsPerSecond() const { return m_ActionsPerSecond; }
    void set_actionsPerSecond(float value) { m_ActionsPerSecond = value; }
    bool get_activateWithoutMouse() const { return m_ActivateWithoutMouse; }
    void set_activateWithoutMouse(bool value) { m_ActivateWithoutMouse = value; }
    // Always Mouse.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    [[deprecated(ORVANE_LEGACY_INPUT_MODE_OBSOLETE)]] LegacyInputMode get_legacyInputMode() const
    {
        return LegacyInputMode::Mouse;
    }
    // The same for the script side's registration, which takes the member's
    // address in templates the warning pragmas above do not reach.
    LegacyInputMode ScriptLegacyInputMode() const { return LegacyInputMode::Mouse; }
#pragma GCC diagnostic pop

    // With the stored settings' defaults.
    StandaloneInputModule();
    // The stored settings back to their defaults: "Horizontal", "Vertical",
    // "Submit", "Cancel", 10 actions a second, activateWithoutMouse off.
    void Reset();

    // ---- Overrides ----
    void Tick();
    bool IsSupported();
    // The base answer, then the OR of submit or cancel going down, either
    // axis off 0, the mouse moved, mouse button 0 going down.
    bool WantsActivation();
    // Selects the selection, or the initial selection when there is none.
    void Activate();
    void Deactivate();
    void Process();

    // ---- Steps of Process ----
    // SelectedTick to the selection; answers whether the record was consumed.
    bool SendSelectedTick();
    // Navigate to the selection when the move is allowed and not 0; the
    // next repeat is 1 / actionsPerSecond later. Answers consumed.
    bool SendNavigate();
    // Submit, then Cancel, to the selection when their buttons went down.
    bool SendSubmitOrCancel();
    // A direction went down this frame, or the repeat time has passed.
    bool MoveAllowed(float time);
    // The raw axes, a fresh press of a direction counted whole.
    Vector2 ReadRawMove();
    void ProcessMouse();
    void ProcessMouse(int32_t id);
    bool MouseInUse(bool pressed, bool released, PointerEventInfo* record);
    // The press steps when the button went down, then the release steps
    // when it went up (both in one frame when pressed and released).
    void ProcessButtonPress(MouseButtonFrame* frame);

    // The press and release steps of one pointer, shared with the touch
    // module: `touch` runs the touch variant (enter before the press; on
    // release a leave up from the hover target in place of the hover
    // refresh).
    static void HandlePress(PointerInputModuleBase* module, PointerEventInfo* record, bool touch);
    static void HandleRelease(PointerInputModuleBase* module, PointerEventInfo* record, bool touch);

private:
    ORVANE_SCRIPT_ACCESS;

    static bool ButtonDown(ScriptString* name);

    float m_NextMoveTime = 0.0f;
    Vector2 m_PreviousMousePosition{0.0f, 0.0f};
    Vector2 m_MousePosition{0.0f, 0.0f};
    ScriptString* m_HorizontalAxisName = nullptr;
    ScriptString* m_VerticalAxisName = nullptr;
    ScriptString* m_SubmitButtonName = nullptr;
    ScriptString* m_CancelButtonName = nullptr;
    float m_ActionsPerSecond = 10.0f;
    bool m_ActivateWithoutMouse = false;
};

}  // namespace OrvaneEngine::CanvasUI
