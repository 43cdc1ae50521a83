/*
 * Keeps one record per pointer, refreshes it from mouse or touch input, and sends the hover and
 * drag events that follow from it. A mouse or touch update finds or creates the record, works out
 * the move delta, collects hits into a shared buffer, stores the first valid hit and empties the
 * buffer. UpdatePointerHover and UpdateDrag act on the stored raycast, delta and targets, so they
 * need a refreshed record. The overridable operations go through ModuleOperations, while the Base
 * methods hold this class's own bodies. Records stay listed until RemovePointerRecord or
 * ClearAllSelection takes them out.
 */
#include "Scripts/EngineApi/CanvasUI/events/PointerInputModuleBase.h"

#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/ModuleOperations.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonStates.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"
#include "Scripts/EngineApi/EventRouting.h"
#include "Scripts/EngineApi/Input.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// Empties a hit list, letting go of what its entries referenced.
void ClearHits(InputModuleBase::HitList* hits)
{
    for (int32_t i = 0; i < hits->get_Count(); ++i)
        (*hits)[i] = UIRaycastHit{};
    hits->_size = 0;
    ++hits->_version;
}

}  // namespace

// ---- Overridable operations ----

MouseButtonStates* PointerInputModuleBase::GetMouseState()
{
    return ModuleOperations::Call<MouseButtonStates*>(this, ModuleOperations::GetMouseState);
}
MouseButtonStates* PointerInputModuleBase::GetMouseState(int32_t id)
{
    return ModuleOperations::Call<MouseButtonStates*>(this, ModuleOperations::GetMouseStateOf, id);
}
void PointerInputModuleBase::UpdatePointerHover(PointerEventInfo* record)
{
    ModuleOperations::Call<void>(this, ModuleOperations::UpdatePointerHover, record);
}
void PointerInputModuleBase::UpdateDrag(PointerEventInfo* record)
{
    ModuleOperations::Call<void>(this, ModuleOperations::UpdateDrag, record);
}

// ---- This class's bodies ----

MouseButtonStates* PointerInputModuleBase::BaseGetMouseState() { return GetMouseState(0); }

// Refreshes the left, right and middle records and pairs each with its button's transition. The id
// is ignored, so every id gives the same result. Position, scroll and raycast are worked out once
// on the left record and copied to the other two, which saves two more raycasts.
MouseButtonStates* PointerInputModuleBase::BaseGetMouseState(int32_t)
{
    PointerEventInfo* left = nullptr;
    // A new record starts at the current mouse position, so its first delta is zero rather than a
    // jump from (0, 0).
    if (GetPointerRecord(-1, left, true))
        left->set_pointerPosition(MousePosition());
    left->ClearConsumed();
    const Vector2 position = MousePosition();
    // The delta is taken before the position is overwritten: from (100, 50) to (104, 53) gives (4,
    // 3).
    left->set_moveDelta(position - left->get_pointerPosition());
    left->set_pointerPosition(position);
    const Vector3 scroll = Input::get_mouseScrollDelta();
    left->set_scrollAmount(Vector2(scroll.x, scroll.y));
    left->set_sourceButton(PointerButton::Left);
    HitList* hits = HitBuffer();
    // The physics raycasters read the pointer position from the record, so it has to be set by
    // now.
    get_system()->CollectHits(left, hits);
    left->set_pointerCurrentRaycast(FirstValidHit(hits));
    ClearHits(hits);

    PointerEventInfo* right = nullptr;
    GetPointerRecord(-2, right, true);
    CopyPointerState(left, right);
    right->set_sourceButton(PointerButton::Right);
    PointerEventInfo* middle = nullptr;
    GetPointerRecord(-3, middle, true);
    CopyPointerState(left, middle);
    middle->set_sourceButton(PointerButton::Middle);

    MouseButtonStates* states = MouseStates();
    states->SetEntry(PointerButton::Left, ButtonTransition(0), left);
    states->SetEntry(PointerButton::Right, ButtonTransition(1), right);
    states->SetEntry(PointerButton::Middle, ButtonTransition(2), middle);
    return states;
}

void PointerInputModuleBase::BaseUpdatePointerHover(PointerEventInfo* record)
{
    UpdateHover(record, record->get_pointerCurrentRaycast().m_HitObject);
}

// Runs one frame of a drag: starts it once the pointer is past the threshold, calls off a press on
// another object, then sends the move. A frame without movement does nothing, so a drag neither
// starts nor advances while the pointer rests.
void PointerInputModuleBase::BaseUpdateDrag(PointerEventInfo* record)
{
    if (!(record->get_moveDelta().get_lengthSquared() > 0.0f))
        return;
    if (IsAlive(record->get_dragTarget()) && !record->get_isDragging() &&
        PastDragThreshold(record->get_pressPoint(), record->get_pointerPosition(),
                          static_cast<float>(get_system()->get_dragThresholdPixels()),
                          record->get_applyDragThreshold()))
    {
        EventRouting::Execute<IDragStartReceiver>(record->get_dragTarget(), record,
                                                  UIEventDispatch::get_dragStartCall());
        record->set_isDragging(true);
    }
    // Checked again, because the start receiver may have cleared or destroyed the drag target.
    if (!record->get_isDragging() || !IsAlive(record->get_dragTarget()))
        return;
    // Dragging something other than the pressed object ends the press without a click. The release
    // is sent first because it reads the target from the record; set_pressTarget(nullptr) then
    // moves that target to previousPressTarget.
    if (!Object::op_Equality(record->get_pressTarget(), record->get_dragTarget()))
    {
        EventRouting::Execute<IPointerReleaseReceiver>(record->get_pressTarget(), record,
                                                       UIEventDispatch::get_pointerReleaseCall());
        record->set_clickEligible(false);
        record->set_pressTarget(nullptr);
        record->set_rawPressTarget(nullptr);
    }
    EventRouting::Execute<IDragMoveReceiver>(record->get_dragTarget(), record, UIEventDispatch::get_dragMoveCall());
}

bool PointerInputModuleBase::BaseIsPointerOverObject(int32_t pointerId)
{
    PointerEventInfo* record = GetLastPointerRecord(pointerId);
    return record != nullptr && IsAlive(record->get_hoverTarget());
}

// ---- Pointer records ----

PointerEventInfo* PointerInputModuleBase::FindRecord(int32_t id)
{
    RecordList* records = Records();
    // Each entry is dereferenced, so the list must hold no null below its count; the removal code
    // nulls a slot only together with shrinking the size.
    for (int32_t i = 0; i < records->get_Count(); ++i)
        if ((*records)[i]->get_pointerKey() == id)
            return (*records)[i];
    return nullptr;
}

// Returns true only when it created a record, not when it found one. With create false and an
// unknown id, record comes back null.
bool PointerInputModuleBase::GetPointerRecord(int32_t id, PointerEventInfo*& record, bool create)
{
    record = FindRecord(id);
    if (record != nullptr || !create)
        return false;
    record = PointerEventInfo::New(get_system());
    record->set_pointerKey(id);
    Records()->Add(record);
    return true;
}

// Matches by pointer key, not by object identity. With keys -1, -2, -3, removing -2 moves -3 to
// index 1, nulls index 2 and leaves a count of 2.
void PointerInputModuleBase::RemovePointerRecord(PointerEventInfo* record)
{
    if (record == nullptr)
        return;
    RecordList* records = Records();
    const int32_t count = records->get_Count();
    for (int32_t i = 0; i < count; ++i)
        if ((*records)[i]->get_pointerKey() == record->get_pointerKey())
        {
            for (int32_t j = i + 1; j < count; ++j)
                (*records)[j - 1] = (*records)[j];
            (*records)[count - 1] = nullptr;
            records->_size = count - 1;
            ++records->_version;
            return;
        }
}

PointerEventInfo* PointerInputModuleBase::GetLastPointerRecord(int32_t id) { return FindRecord(id); }

int32_t PointerInputModuleBase::get_pointerRecordCount() const
{
    // Reads the field instead of calling Records(), which would create the list.
    return m_PointerRecords == nullptr ? 0 : m_PointerRecords->get_Count();
}

// A new record counts as pressed even when the phase is not Began, so pressed and released can
// both be true in one call. A released record stays in the list; removing it is up to the caller.
PointerEventInfo* PointerInputModuleBase::GetTouchPointerRecord(Touch touch, bool& pressed, bool& released)
{
    PointerEventInfo* record = nullptr;
    const bool created = GetPointerRecord(touch.get_touchId(), record, true);
    record->ClearConsumed();
    pressed = created || touch.get_phase() == TouchPhase::Began;
    released = touch.get_phase() == TouchPhase::Canceled || touch.get_phase() == TouchPhase::Ended;
    if (created)
        record->set_pointerPosition(touch.get_position());
    // A press gets no delta, because the record may still hold the position of an earlier contact
    // with the same id.
    record->set_moveDelta(pressed ? Vector2(0.0f, 0.0f) : touch.get_position() - record->get_pointerPosition());
    record->set_pointerPosition(touch.get_position());
    record->set_sourceButton(PointerButton::Left);
    HitList* hits = HitBuffer();
    get_system()->CollectHits(record, hits);
    record->set_pointerCurrentRaycast(FirstValidHit(hits));
    ClearHits(hits);
    return record;
}

// Leaves out the key, button, press, drag and click data, which stay separate for each button.
void PointerInputModuleBase::CopyPointerState(PointerEventInfo* from, PointerEventInfo* to)
{
    to->set_pointerPosition(from->get_pointerPosition());
    to->set_moveDelta(from->get_moveDelta());
    to->set_scrollAmount(from->get_scrollAmount());
    to->set_pointerCurrentRaycast(from->get_pointerCurrentRaycast());
    to->set_hoverTarget(from->get_hoverTarget());
}

PressTransition PointerInputModuleBase::ButtonTransition(int32_t button)
{
    const bool down = Input::GetMouseButtonDown(button);
    const bool up = Input::GetMouseButtonUp(button);
    // Tested first, or a press and release within the same frame would be reported as a press
    // alone.
    if (down && up)
        return PressTransition::PressedAndReleased;
    if (down)
        return PressTransition::Pressed;
    if (up)
        return PressTransition::Released;
    return PressTransition::Unchanged;
}

bool PointerInputModuleBase::PastDragThreshold(Vector2 pressPoint, Vector2 point, float threshold, bool apply)
{
    if (!apply)
        return true;
    // Squared values avoid a square root. With threshold 10, moving from (0, 0) to (6, 8) gives
    // 100 >= 100, so reaching the threshold exactly is enough.
    return (pressPoint - point).get_lengthSquared() >= threshold * threshold;
}

void PointerInputModuleBase::ClearAllSelection()
{
    UIEventData* shared = GetSharedEventData();
    RecordList* records = Records();
    // Hover is cleared while the records are still listed, since the next loop drops them.
    for (int32_t i = 0; i < records->get_Count(); ++i)
        UpdateHover((*records)[i], nullptr);
    for (int32_t i = 0; i < records->get_Count(); ++i)
        (*records)[i] = nullptr;
    records->_size = 0;
    ++records->_version;
    get_system()->SelectObject(nullptr, shared);
}

// Compares the selection handler found for the pressed object with the current selection. If both
// are null nothing happens; if they differ the selection is cleared, and the new object is not
// selected here.
void PointerInputModuleBase::DeselectIfOtherTarget(GameObject* pressedObject, PointerEventInfo* record)
{
    GameObject* selectable = EventRouting::FindHandler<ISelectedReceiver>(pressedObject);
    if (!Object::op_Equality(selectable, get_system()->get_selection()))
        get_system()->SelectObject(nullptr, record);
}

ScriptString* PointerInputModuleBase::ToString()
{
    std::string text = "<b>Input Module</b>: " + std::string(GetClass()->Name()) + "\n";
    RecordList* records = Records();
    for (int32_t i = 0; i < records->get_Count(); ++i)
        if (PointerEventInfo* record = (*records)[i])
            text += "\n<b>Pointer:</b> " + std::to_string(record->get_pointerKey()) + "\n" + TextOf(record->ToString());
    return ScriptString::NewUtf8(text.c_str());
}

void PointerInputModuleBase::FollowMouse(Vector2& previous, Vector2& current)
{
    // The order matters: with current (10, 10) and the mouse at (12, 10), previous becomes (10,
    // 10) and current (12, 10).
    previous = current;
    current = MousePosition();
}

PointerInputModuleBase::RecordList* PointerInputModuleBase::Records()
{
    if (m_PointerRecords == nullptr)
        m_PointerRecords = NewScriptObject<RecordList>();
    return m_PointerRecords;
}

MouseButtonStates* PointerInputModuleBase::MouseStates()
{
    if (m_MouseStates == nullptr)
        m_MouseStates = MouseButtonStates::New();
    return m_MouseStates;
}

}  // namespace OrvaneEngine::CanvasUI

using OrvaneEngine::CanvasUI::PointerInputModuleBase;

// The Base bodies are registered under the operation names without the prefix, and the casts
// choose between the two BaseGetMouseState overloads.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::PointerInputModuleBase, OrvaneEngine::CanvasUI::InputModuleBase,
    CLASS_FLAGS(kClassAbstract), PRIVATE_FIELD(m_PointerRecords), PRIVATE_FIELD(m_MouseStates),
    ::ScriptReflection::MakeMethod<
        static_cast<OrvaneEngine::CanvasUI::MouseButtonStates* (T::*)()>(&T::BaseGetMouseState)>("GetMouseState", true),
    ::ScriptReflection::MakeMethod<static_cast<OrvaneEngine::CanvasUI::MouseButtonStates* (T::*)(int32_t)>(
        &T::BaseGetMouseState)>("GetMouseState", true),
    ::ScriptReflection::MakeMethod<&T::BaseUpdatePointerHover>("UpdatePointerHover", true),
    ::ScriptReflection::MakeMethod<&T::BaseUpdateDrag>("UpdateDrag", true),
    ::ScriptReflection::MakeMethod<&T::BaseIsPointerOverObject>("IsPointerOverObject", true),
    METHOD(RemovePointerRecord), METHOD(GetLastPointerRecord), METHOD(GetTouchPointerRecord), METHOD(CopyPointerState),
    METHOD(ButtonTransition), METHOD(PastDragThreshold), METHOD(ClearAllSelection), METHOD(DeselectIfOtherTarget),
    VIRTUAL_METHOD(ToString));

ORVANE_MODULE_OPERATION_BODY(static_cast<OrvaneEngine::CanvasUI::MouseButtonStates* (PointerInputModuleBase::*)()>(
    &PointerInputModuleBase::BaseGetMouseState));
ORVANE_MODULE_OPERATION_BODY(
    static_cast<OrvaneEngine::CanvasUI::MouseButtonStates* (PointerInputModuleBase::*)(int32_t)>(
        &PointerInputModuleBase::BaseGetMouseState));
ORVANE_MODULE_OPERATION_BODY(&PointerInputModuleBase::BaseUpdatePointerHover);
ORVANE_MODULE_OPERATION_BODY(&PointerInputModuleBase::BaseUpdateDrag);
ORVANE_MODULE_OPERATION_BODY(&PointerInputModuleBase::BaseIsPointerOverObject);
