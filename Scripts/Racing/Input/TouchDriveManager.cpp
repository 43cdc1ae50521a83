/*
 * Keeps a fixed table of finger slots in step with the device's touches and serves the driving
 * controls and settings to callers of TouchControlSet. Start builds the table and the ordered
 * control list. Each Update then matches touches to slots by finger id, optionally feeds the mouse
 * into the last slot, and clears the slots that received nothing. Buttons hold pointers to these
 * slots, so the slot objects are reused instead of being replaced.
 */
#include "Scripts/Racing/Input/TouchDriveManager.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/Racing/Input/TouchControl.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Input;
using OrvaneEngine::Touch;
using OrvaneEngine::Vector2;

void TouchDriveManager::Start()
{
    BuildFingerTable();
    Input::set_multiTouchEnabled(true);
    CollectControls();
}

void TouchDriveManager::Update() { UpdateFingers(); }

void TouchDriveManager::BuildFingerTable()
{
    // The number of slots is fixed here; changing maxTouches later has no effect on an existing
    // table.
    touches = NewScriptObject<TouchList>();
    for (int32_t i = 0; i < maxTouches; ++i)
        touches->Add(NewConstructed<TrackedTouch>());
}

void TouchDriveManager::CollectControls()
{
    // An existing list is emptied and refilled in place, so whoever holds it sees the new
    // contents.
    if (m_Controls == nullptr)
    {
        m_Controls = NewScriptObject<ControlList>();
        m_Controls->_items = Array<OrvaneEngine::Component*>::New(kControlCapacity);
    }
    m_Controls->_size = 0;
    // Changing the version makes enumerations already running over the list detect the
    // modification.
    ++m_Controls->_version;
    // The order defines the kinds GetControl accepts and does not follow the field numbers:
    // control7 is at index 0, control8 at 7 and control11 at 8. Unset controls are added too, so
    // the later ones keep their index.
    for (OrvaneEngine::Component* control : {control7, control1, control2, control3, control4, control5, control6,
                                              control8, control11, control9, control10, control12, control13})
        m_Controls->Add(control);
}

// Returns the first match. Passing TrackedTouch::kFree finds an unused slot in the same way.
TrackedTouch* TouchDriveManager::FindTouch(int32_t fingerId)
{
    if (touches == nullptr)
        return nullptr;
    for (int32_t i = 0; i < touches->get_Count(); ++i)
        if ((*touches)[i]->fingerId == fingerId)
            return (*touches)[i];
    return nullptr;
}

// The order matters: the touches and the mouse mark their slots as updated, and ClearUnseen then
// uses up those marks. Clearing first would judge the slots by the previous frame.
void TouchDriveManager::UpdateFingers()
{
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
        TrackTouch(Input::GetTouch(i));
    if (emulateTouchWithMouse && Input::GetMouseButton(0))
    {
        const OrvaneEngine::Vector3 mouse = Input::get_mousePosition();
        TrackMouse({mouse.x, mouse.y});
    }
    ClearUnseen();
}

void TouchDriveManager::TrackTouch(Touch touch)
{
    if (TrackedTouch* slot = FindTouch(touch.get_touchId()))
    {
        const Vector2 position = touch.get_position();
        slot->updated = true;
        // The delta needs the old position, so it is computed before the position is overwritten.
        // A move from (100, 50) to (104, 47) gives (4, -3).
        slot->delta = {position.x - slot->position.x, position.y - slot->position.y};
        slot->position = position;
        slot->phase = static_cast<int32_t>(touch.get_phase());
        return;
    }
    // A finger without a slot takes the first free one. When the table is full it is ignored, and
    // tried again in the next frame if it is still down.
    if (TrackedTouch* free = FindTouch(TrackedTouch::kFree))
        free->Assign(touch);
}

void TouchDriveManager::TrackMouse(Vector2 mouse)
{
    if (touches == nullptr || touches->get_Count() == 0)
        return;
    // The mouse uses the last slot, index 4 of a table of 5, and overwrites what a finger stored
    // there in this frame.
    TrackedTouch* last = (*touches)[touches->get_Count() - 1];
    // Reported as stationary even while the mouse moves, because TouchButton presses only in that
    // phase.
    last->phase = TrackedTouch::kStationary;
    last->delta = {mouse.x - last->position.x, mouse.y - last->position.y};
    last->position = mouse;
    last->updated = true;
}

void TouchDriveManager::ClearUnseen()
{
    if (touches == nullptr)
        return;
    for (int32_t i = 0; i < touches->get_Count(); ++i)
    {
        TrackedTouch* slot = (*touches)[i];
        // A mark lasts for one pass. A finger reported in frame 1 has its mark removed here, and
        // if frame 2 does not report it, the slot is cleared then.
        if (slot->updated)
            slot->updated = false;
        else
            slot->Clear();
    }
}

TouchDriveManager::ControlList* TouchDriveManager::get_controls() { return m_Controls; }
// Stores the caller's list without copying it, so later changes to that list also affect
// GetControl.
void TouchDriveManager::set_controls(ControlList* value) { m_Controls = value; }
bool TouchDriveManager::get_reportsActive() { return m_ReportsActive; }
bool TouchDriveManager::get_autoAccelerate() { return m_AutoAccelerate; }
bool TouchDriveManager::get_throttleOnly() { return m_ThrottleOnly; }
bool TouchDriveManager::get_pedalsShown() { return m_PedalsShown; }
bool TouchDriveManager::get_steerByTilt() { return m_SteerByTilt; }
bool TouchDriveManager::get_steerByWheel() { return m_SteerByWheel; }
bool TouchDriveManager::get_steerByButtons() { return m_SteerByButtons; }
bool TouchDriveManager::get_tiltOnXAxis() { return m_TiltOnXAxis; }
void TouchDriveManager::set_tiltOnXAxis(bool value) { m_TiltOnXAxis = value; }
bool TouchDriveManager::get_invertTilt() { return m_InvertTilt; }
void TouchDriveManager::set_invertTilt(bool value) { m_InvertTilt = value; }
float TouchDriveManager::get_tiltSensitivity() { return m_TiltSensitivity; }
void TouchDriveManager::set_tiltSensitivity(float value) { m_TiltSensitivity = value; }

// Kind 0 yields control7 and kind 7 yields control8 in the list built by CollectControls. Kinds
// such as 12 or -1 match neither branch and keep index 0.
TouchControl* TouchDriveManager::GetControl(int32_t kind)
{
    constexpr int32_t kLastFixedKind = 11;
    constexpr int32_t kExtraKind = 13;
    int32_t index = 0;
    if (kind >= 0 && kind <= kLastFixedKind)
        index = kind;
    else if (kind == kExtraKind)
        index = kControlCapacity - 1;
    if (m_Controls == nullptr)
        RaiseScriptError("NullReferenceException", "Object reference not set to an instance of an object");
    // Needed because set_controls can install a list shorter than the one built at start.
    if (index >= m_Controls->get_Count())
        RaiseScriptError("ArgumentOutOfRangeException", "Index was out of range");
    return ScriptCasts::StrictCast<TouchControl>((*m_Controls)[index]);
}

}  // namespace Racing

// The interface finds its methods by name, so those registered here must keep the names used in
// TouchControlSet.
ORVANE_SCRIPT_CLASS(Racing::TouchDriveManager, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Racing::TouchControlSet),
                    FIELD(maxTouches), FIELD(emulateTouchWithMouse), FIELD(control1), FIELD(control2),
                    FIELD(control3), FIELD(control4), FIELD(control5), FIELD(control6), FIELD(control7),
                    FIELD(control8), FIELD(control9), FIELD(control10), FIELD(control11), FIELD(control12),
                    FIELD(control13), FIELD(touches, System::NonSerializedAttribute), PRIVATE_FIELD(m_Controls),
                    PRIVATE_FIELD(m_ReportsActive), PRIVATE_FIELD(m_AutoAccelerate), PRIVATE_FIELD(m_ThrottleOnly),
                    PRIVATE_FIELD(m_PedalsShown), PRIVATE_FIELD(m_SteerByTilt), PRIVATE_FIELD(m_SteerByWheel),
                    PRIVATE_FIELD(m_SteerByButtons), PRIVATE_FIELD(m_TiltOnXAxis), PRIVATE_FIELD(m_InvertTilt),
                    PRIVATE_FIELD(m_TiltSensitivity), METHOD(Start), METHOD(Update), METHOD(FindTouch),
                    METHOD(get_controls), METHOD(set_controls), METHOD(get_reportsActive),
                    METHOD(get_autoAccelerate), METHOD(get_throttleOnly), METHOD(get_pedalsShown),
                    METHOD(get_steerByTilt), METHOD(get_steerByWheel), METHOD(get_steerByButtons),
                    METHOD(get_tiltOnXAxis), METHOD(set_tiltOnXAxis), METHOD(get_invertTilt),
                    METHOD(set_invertTilt), METHOD(get_tiltSensitivity), METHOD(set_tiltSensitivity),
                    METHOD(GetControl));
