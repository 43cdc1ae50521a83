/*
 * Turns named axes, named buttons and the mouse into UI events sent to the selection and to the
 * objects under the pointer. Tick keeps the last two mouse positions, which WantsActivation
 * compares; Activate then settles the selection, and Process runs once the module is in use.
 * Keyboard events pass along a chain that stops at the first consumed record, while the mouse is
 * handled in any case. HandlePress and HandleRelease keep their state in the pointer's record:
 * what a press stores there decides whether the release gives a click, a drop or a drag end. Both
 * are static and take a touch flag, so that the touch module can run the same steps.
 */
#include "Scripts/EngineApi/CanvasUI/events/StandaloneInputModule.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/ModuleOperations.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonEntry.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonFrame.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonStates.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"
#include "Scripts/EngineApi/EventRouting.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Time.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// The gap between two presses of one target must be below this for the second to lengthen the
// click streak.
constexpr float kClickStreakSeconds = 0.3f;
constexpr float kNavigationDeadZone = 0.6f;

// A whole step in the direction of a value the press of its axis made.
float Sharpened(float value, bool pressed)
{
    // Only a fresh press is sharpened: 0.2 on the frame of the press becomes 1, so a quick tap
    // counts in full although the axis has barely moved. While the button stays held the raw value
    // is used.
    if (!pressed)
        return value;
    if (value < 0.0f)
        return -1.0f;
    if (value > 0.0f)
        return 1.0f;
    // A press with the axis at exactly 0 has no direction to sharpen and stays 0.
    return value;
}

}  // namespace

// The name fields start as null; Reset gives them their strings before anything can read an axis
// or button by name.
StandaloneInputModule::StandaloneInputModule() { Reset(); }

void StandaloneInputModule::Reset()
{
    m_HorizontalAxisName = ScriptString::NewUtf8("Horizontal");
    m_VerticalAxisName = ScriptString::NewUtf8("Vertical");
    m_SubmitButtonName = ScriptString::NewUtf8("Submit");
    m_CancelButtonName = ScriptString::NewUtf8("Cancel");
    m_ActionsPerSecond = 10.0f;
    m_ActivateWithoutMouse = false;
}

// ---- Overrides ----

void StandaloneInputModule::Tick() { FollowMouse(m_PreviousMousePosition, m_MousePosition); }

bool StandaloneInputModule::IsSupported() { return m_ActivateWithoutMouse || Input::get_mouseAvailable(); }

// The |= steps read every input with no early exit. The movement test relies on Tick having stored
// the two positions.
bool StandaloneInputModule::WantsActivation()
{
    if (!BaseWantsActivation())
        return false;
    bool wants = ButtonDown(m_SubmitButtonName);
    wants |= ButtonDown(m_CancelButtonName);
    wants |= !Mathf::NearlyEqual(Input::GetAxisRaw(m_HorizontalAxisName), 0.0f);
    wants |= !Mathf::NearlyEqual(Input::GetAxisRaw(m_VerticalAxisName), 0.0f);
    wants |= (m_MousePosition - m_PreviousMousePosition).get_lengthSquared() > 0.0f;
    wants |= Input::GetMouseButtonDown(0);
    return wants;
}

// Both positions take the same value, so the movement from before the activation is forgotten and
// the difference stays 0 until the next Tick.
void StandaloneInputModule::Activate()
{
    m_MousePosition = MousePosition();
    m_PreviousMousePosition = MousePosition();
    EventSystem* system = get_system();
    GameObject* target = system->get_selection();
    // A destroyed selection counts as none and gives way to the initial one. A live selection is
    // passed to SelectObject again.
    if (!IsAlive(target))
        target = system->get_initialSelection();
    system->SelectObject(target, GetSharedEventData());
}

// Dropping the pointer records as well means that no half-finished press or drag is carried over
// to a later activation.
void StandaloneInputModule::Deactivate() { ClearAllSelection(); }

// The consumed flag lets the selection keep the keyboard to itself: a receiver that uses up
// SelectedTick stops Navigate, Submit and Cancel for this frame. SelectedTick is sent even with
// navigation events off.
void StandaloneInputModule::Process()
{
    bool consumed = SendSelectedTick();
    if (get_system()->get_navigationEventsEnabled())
    {
        if (!consumed)
            consumed = SendNavigate();
        if (!consumed)
            SendSubmitOrCancel();
    }
    // Runs whatever the keyboard steps answered, since consuming a key event must not block the
    // mouse.
    ProcessMouse(0);
}

// ---- Steps of Process ----

bool StandaloneInputModule::SendSelectedTick()
{
    GameObject* selection = get_system()->get_selection();
    // Without a live selection nothing is sent and the answer is false, so navigation is still
    // tried.
    if (!IsAlive(selection))
        return false;
    UIEventData* record = GetSharedEventData();
    EventRouting::Execute<ISelectedTickReceiver>(selection, record, UIEventDispatch::get_selectedTickCall());
    return record->get_consumed();
}

bool StandaloneInputModule::SendNavigate()
{
    // Unscaled time keeps navigation working while the game's time scale is 0.
    const float time = Time::get_unscaledTime();
    if (!MoveAllowed(time))
        return false;
    const Vector2 move = ReadRawMove();
    MoveEventInfo* record = GetMoveEventData(move.x, move.y, kNavigationDeadZone);
    const Vector2 amount = record->get_moveAmount();
    // A move that comes back as 0 on both axes, from idle input for instance, sends no event.
    if (!Mathf::NearlyEqual(amount.x, 0.0f) || !Mathf::NearlyEqual(amount.y, 0.0f))
        EventRouting::Execute<INavigateReceiver>(get_system()->get_selection(), record,
                                                 UIEventDispatch::get_navigateCall());
    // Set even when no event was sent. With 10 actions a second, a pass at time 5.0 blocks the
    // next until after 5.1; only a fresh press of an axis button gets through sooner, so an axis
    // change that is no button press can wait that long.
    m_NextMoveTime = time + 1.0f / m_ActionsPerSecond;
    return record->get_consumed();
}

// Both events share one record, and a consumed Submit does not hold back Cancel when both buttons
// go down in the same frame.
bool StandaloneInputModule::SendSubmitOrCancel()
{
    if (!IsAlive(get_system()->get_selection()))
        return false;
    UIEventData* record = GetSharedEventData();
    if (ButtonDown(m_SubmitButtonName))
        EventRouting::Execute<ISubmitReceiver>(get_system()->get_selection(), record,
                                               UIEventDispatch::get_submitCall());
    // The selection is read again because a Submit receiver may have changed it; Cancel then goes
    // to the new one.
    if (ButtonDown(m_CancelButtonName))
        EventRouting::Execute<ICancelReceiver>(get_system()->get_selection(), record,
                                               UIEventDispatch::get_cancelCall());
    return record->get_consumed();
}

// The axis names are also looked up as buttons, which is how a fresh press is told from a held
// direction. The time test is strict: at exactly the stored time the move still waits.
bool StandaloneInputModule::MoveAllowed(float time)
{
    bool allowed = ButtonDown(m_HorizontalAxisName);
    allowed |= ButtonDown(m_VerticalAxisName);
    allowed |= time > m_NextMoveTime;
    return allowed;
}

Vector2 StandaloneInputModule::ReadRawMove()
{
    const float x = Input::GetAxisRaw(m_HorizontalAxisName);
    const float y = Input::GetAxisRaw(m_VerticalAxisName);
    return {Sharpened(x, ButtonDown(m_HorizontalAxisName)), Sharpened(y, ButtonDown(m_VerticalAxisName))};
}

void StandaloneInputModule::ProcessMouse() { ProcessMouse(0); }

// For each button the press and release steps come before UpdateDrag, because a press sets the
// drag target and press point that the drag step works from. Only the left button's record gets a
// hover update and is read for scroll.
void StandaloneInputModule::ProcessMouse(int32_t id)
{
    MouseButtonStates* states = GetMouseState(id);
    const bool pressed = states->AnyWentDownThisFrame();
    const bool released = states->AnyWentUpThisFrame();
    MouseButtonFrame* left = states->GetEntry(PointerButton::Left)->get_frame();
    // A mouse that neither moved, scrolled nor changed a button ends the frame here, without hover
    // or drag work.
    if (!MouseInUse(pressed, released, left->get_record()))
        return;
    ProcessButtonPress(left);
    UpdatePointerHover(left->get_record());
    UpdateDrag(left->get_record());
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        MouseButtonFrame* frame = states->GetEntry(button)->get_frame();
        ProcessButtonPress(frame);
        UpdateDrag(frame->get_record());
    }
    PointerEventInfo* record = left->get_record();
    if (!Mathf::NearlyEqual(record->get_scrollAmount().get_lengthSquared(), 0.0f))
    {
        // The search starts at the object under the pointer and goes upward, so an item inside a
        // scrollable area passes the scroll to that area.
        GameObject* scrolled =
            EventRouting::FindHandler<IScrollReceiver>(record->get_pointerCurrentRaycast().m_HitObject);
        EventRouting::ExecuteUpwards<IScrollReceiver>(scrolled, record, UIEventDispatch::get_scrollCall());
    }
}

bool StandaloneInputModule::MouseInUse(bool pressed, bool released, PointerEventInfo* record)
{
    return pressed || released || record->IsMoving() || record->HasScroll();
}

// Two separate tests, press first: a button that went down and up within one frame still gives a
// full click, because the release steps find the press target just stored.
void StandaloneInputModule::ProcessButtonPress(MouseButtonFrame* frame)
{
    PointerEventInfo* record = frame->get_record();
    if (frame->WentDownThisFrame())
        HandlePress(this, record, false);
    if (frame->WentUpThisFrame())
        HandleRelease(this, record, false);
}

// Starts a new press on the pointer's record, replacing what the last one left there. The order
// matters: the record is reset before any receiver sees it, and the drag target is found last.
void StandaloneInputModule::HandlePress(PointerInputModuleBase* module, PointerEventInfo* record, bool touch)
{
    GameObject* over = record->get_pointerCurrentRaycast().m_HitObject;
    record->set_clickEligible(true);
    record->set_moveDelta(Vector2(0.0f, 0.0f));
    record->set_isDragging(false);
    // Set before the drag prepare event below, so a receiver of that event can still clear it on
    // the record and have the drag start without a threshold.
    record->set_applyDragThreshold(true);
    record->set_pressPoint(record->get_pointerPosition());
    record->set_pointerPressRaycast(record->get_pointerCurrentRaycast());
    // Comes before the press event, so that an object which selects itself when pressed is not
    // deselected again.
    module->DeselectIfOtherTarget(over, record);
    // A finger hovers nothing before it lands, so the enter must be made here for the receiver to
    // be entered before it is pressed.
    if (touch && !IsSame(over, record->get_hoverTarget()))
    {
        UpdateHover(record, over);
        record->set_hoverTarget(over);
    }
    GameObject* newPress =
        EventRouting::ExecuteUpwards<IPointerPressReceiver>(over, record, UIEventDispatch::get_pointerPressCall());
    // An object that takes clicks but not presses becomes the press target, since the release
    // compares this target with the click receiver under the pointer.
    if (newPress == nullptr)
        newPress = EventRouting::FindHandler<IPointerClickReceiver>(over);
    const float time = Time::get_unscaledTime();
    // Presses of one target at 2.0, 2.2 and 2.6 seconds give streaks of 1, 2 and 1: the gap of 0.2
    // is below the limit, the gap of 0.4 is not. Another target starts again at 1.
    if (IsSame(newPress, record->get_previousPressTarget()))
    {
        const bool quick = time - record->get_lastClickTime() < kClickStreakSeconds;
        record->set_clickStreak(quick ? record->get_clickStreak() + 1 : 1);
        record->set_lastClickTime(time);
    }
    else
        record->set_clickStreak(1);
    record->set_pressTarget(newPress);
    // The raw target is the object actually hit; the press target may be one of its parents.
    record->set_rawPressTarget(over);
    record->set_lastClickTime(time);
    // Looked up apart from the press target, so the two can differ, as with a button inside a
    // draggable list.
    record->set_dragTarget(EventRouting::FindHandler<IDragMoveReceiver>(over));
    if (IsAlive(record->get_dragTarget()))
        EventRouting::Execute<IDragPrepareReceiver>(record->get_dragTarget(), record,
                                                    UIEventDispatch::get_dragPrepareCall());
}

// Ends the press in a fixed order: release, click or drop, drag end, hover. The fields are cleared
// only after the events that need them.
void StandaloneInputModule::HandleRelease(PointerInputModuleBase*, PointerEventInfo* record, bool touch)
{
    GameObject* over = record->get_pointerCurrentRaycast().m_HitObject;
    // The release goes to the object that was pressed, even when the pointer has since moved off
    // it.
    EventRouting::Execute<IPointerReleaseReceiver>(record->get_pressTarget(), record,
                                                   UIEventDispatch::get_pointerReleaseCall());
    GameObject* clickObject = EventRouting::FindHandler<IPointerClickReceiver>(over);
    // A click needs the same click receiver under the pointer as at the press, and a press that no
    // drag has revoked. A release that counts as a click gives no drop.
    if (IsSame(record->get_pressTarget(), clickObject) && record->get_clickEligible())
        EventRouting::Execute<IPointerClickReceiver>(record->get_pressTarget(), record,
                                                     UIEventDispatch::get_pointerClickCall());
    else if (IsAlive(record->get_dragTarget()))
        EventRouting::ExecuteUpwards<IDragDropReceiver>(over, record, UIEventDispatch::get_dragDropCall());
    record->set_clickEligible(false);
    record->set_pressTarget(nullptr);
    record->set_rawPressTarget(nullptr);
    // Sent after the drop, and only if the drag really began; pressing a draggable object without
    // moving it gives no drag end.
    if (IsAlive(record->get_dragTarget()) && record->get_isDragging())
        EventRouting::Execute<IDragEndReceiver>(record->get_dragTarget(), record, UIEventDispatch::get_dragEndCall());
    record->set_isDragging(false);
    record->set_dragTarget(nullptr);
    // A lifted finger hovers nothing, so its hover target is left and forgotten. A mouse pointer
    // is still there, so its hover moves on to the object now under it, by way of null, and only
    // if that object changed.
    if (touch)
    {
        EventRouting::ExecuteUpwards<IPointerLeaveReceiver>(record->get_hoverTarget(), record,
                                                            UIEventDispatch::get_pointerLeaveCall());
        record->set_hoverTarget(nullptr);
    }
    else if (!IsSame(over, record->get_hoverTarget()))
    {
        UpdateHover(record, nullptr);
        UpdateHover(record, over);
    }
}

bool StandaloneInputModule::ButtonDown(ScriptString* name) { return Input::GetButtonDown(name); }

}  // namespace OrvaneEngine::CanvasUI

using OrvaneEngine::CanvasUI::StandaloneInputModule;

// The obsolete mode stays readable by scripts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::LegacyInputMode);
// Only the six settings marked SerializeField are stored; the repeat time and the mouse positions
// are run-time state. ProcessMouse has two overloads, so each is registered with its signature.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::StandaloneInputModule, OrvaneEngine::CanvasUI::PointerInputModuleBase,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Event/Standalone Input Module"),
                    PRIVATE_FIELD(m_NextMoveTime), PRIVATE_FIELD(m_PreviousMousePosition),
                    PRIVATE_FIELD(m_MousePosition), PRIVATE_FIELD(m_HorizontalAxisName, OrvaneEngine::SerializeField),
                    PRIVATE_FIELD(m_VerticalAxisName, OrvaneEngine::SerializeField),
                    PRIVATE_FIELD(m_SubmitButtonName, OrvaneEngine::SerializeField),
                    PRIVATE_FIELD(m_CancelButtonName, OrvaneEngine::SerializeField),
                    PRIVATE_FIELD(m_ActionsPerSecond, OrvaneEngine::SerializeField),
                    PRIVATE_FIELD(m_ActivateWithoutMouse, OrvaneEngine::SerializeField), METHOD(get_horizontalAxisName),
                    METHOD(set_horizontalAxisName), METHOD(get_verticalAxisName), METHOD(set_verticalAxisName),
                    METHOD(get_submitButtonName), METHOD(set_submitButtonName), METHOD(get_cancelButtonName),
                    METHOD(set_cancelButtonName), METHOD(get_actionsPerSecond), METHOD(set_actionsPerSecond),
                    METHOD(get_activateWithoutMouse), METHOD(set_activateWithoutMouse), ::ScriptReflection::MakeMethod<&T::ScriptLegacyInputMode>("get_legacyInputMode", false),
                    METHOD(Reset), VIRTUAL_METHOD(Tick), VIRTUAL_METHOD(IsSupported), VIRTUAL_METHOD(WantsActivation),
                    VIRTUAL_METHOD(Activate), VIRTUAL_METHOD(Deactivate), VIRTUAL_METHOD(Process),
                    METHOD(SendSelectedTick), METHOD(SendNavigate), METHOD(SendSubmitOrCancel), METHOD(MoveAllowed),
                    METHOD(ReadRawMove), METHOD_SIG(ProcessMouse, void()), METHOD_SIG(ProcessMouse, void(int32_t)),
                    METHOD(MouseInUse), METHOD(ProcessButtonPress));
#pragma GCC diagnostic pop

// The six operations this class overrides, the same ones listed as VIRTUAL_METHOD above; the two
// lists must stay in step.
ORVANE_MODULE_OPERATION_BODY(&StandaloneInputModule::Tick);
ORVANE_MODULE_OPERATION_BODY(&StandaloneInputModule::IsSupported);
ORVANE_MODULE_OPERATION_BODY(&StandaloneInputModule::WantsActivation);
ORVANE_MODULE_OPERATION_BODY(&StandaloneInputModule::Activate);
ORVANE_MODULE_OPERATION_BODY(&StandaloneInputModule::Deactivate);
ORVANE_MODULE_OPERATION_BODY(&StandaloneInputModule::Process);
