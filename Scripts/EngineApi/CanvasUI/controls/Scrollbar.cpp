/*
 * Turns a value between 0 and 1 into the place of a handle on its track, and pointer or navigation
 * input back into a value. Dragging, paging while the pointer is held and navigation moves all end
 * in StoreValue, which clamps the value, has RefreshVisuals place the handle and then fires the
 * event. The raw value is stored as given within the range, while get_value rounds it to the
 * nearest step. The track is the handle's parent and has to be looked up before the handle can be
 * placed or dragged.
 */
#include "Scripts/EngineApi/CanvasUI/controls/Scrollbar.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/controls/AxisNavigation.h"
#include "Scripts/EngineApi/CanvasUI/controls/ConstructedObject.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"

namespace OrvaneEngine::CanvasUI {

// Selectable calls these hooks as plain functions with a Selectable*, so each one casts back to
// Scrollbar first. Hooks not set here keep the defaults of Selectable::Operations.
const Selectable::Operations Scrollbar::kOperations = [] {
    Selectable::Operations operations;
    operations.findLeftNeighbour = &FindLeft;
    operations.findRightNeighbour = &FindRight;
    operations.findUpNeighbour = &FindUp;
    operations.findDownNeighbour = &FindDown;
    operations.onNavigate = &Navigate;
    operations.onPointerPress = &PointerPress;
    operations.onPointerRelease = &PointerRelease;
    return operations;
}();

const ICanvasRebuildable::Operations Scrollbar::kRebuildOperations = {
    [](ICanvasRebuildable* self, CanvasRebuildStage stage) { static_cast<Scrollbar*>(self)->Rebuild(stage); },
    [](ICanvasRebuildable* self) { return static_cast<Scrollbar*>(self)->GetTransform(); },
    [](ICanvasRebuildable* self) { return static_cast<Scrollbar*>(self)->IsDestroyed(); }};

Scrollbar::Scrollbar()
    : Selectable(kOperations),
      ICanvasRebuildable(kRebuildOperations, this),
      m_ValueChangedEvent(NewConstructedObject<ScrollbarValueEvent>())
{
}

// ---- Settings ----

void Scrollbar::set_handle(RectTransform* value)
{
    if (!PropertyUpdate::SetReference(m_Handle, value))
        return;
    // The track comes first, because RefreshVisuals does nothing without one.
    RefreshTrack();
    RefreshVisuals();
}

// Moves only the handle and keeps the value; ChangeDirection can also turn the bar's own layout.
void Scrollbar::set_valueDirection(ValueDirection value)
{
    if (PropertyUpdate::SetValue(m_ValueDirection, value))
        RefreshVisuals();
}

// Rounds to the nearest of the evenly spaced steps: with 5 steps, a raw 0.3 becomes round(1.2) / 4
// = 0.25. A count below 2 means a continuous value, which also keeps a count of 1 from dividing by
// zero.
float Scrollbar::get_value()
{
    if (m_StepCount < 2)
        return m_RawValue;
    const float steps = static_cast<float>(m_StepCount - 1);
    return Mathf::RoundToNearest(m_RawValue * steps) / steps;
}

void Scrollbar::set_value(float value) { StoreValue(value, true); }

void Scrollbar::set_handleSize(float value)
{
    // Clamped before the comparison, so setting 1.4 on a handle that is already at 1 changes
    // nothing.
    if (PropertyUpdate::SetValue(m_HandleSize, Mathf::ClampUnit(value)))
        RefreshVisuals();
}

void Scrollbar::set_stepCount(int32_t value)
{
    if (!PropertyUpdate::SetValue(m_StepCount, value))
        return;
    StoreValue(m_RawValue, true);
    // Needed besides StoreValue, which redraws only if the raw value differs from its step. With a
    // raw 0.3 shown at 0.25 on 5 steps, a change to 0 steps makes both 0.3, yet the handle still
    // has to move.
    RefreshVisuals();
}

// One navigation move covers exactly one step, 0.25 with 5 steps, or a tenth of the range when the
// value is continuous.
float Scrollbar::get_moveStep() const { return m_StepCount > 1 ? 1.0f / static_cast<float>(m_StepCount - 1) : 0.1f; }

void Scrollbar::ChangeDirection(ValueDirection direction, bool flipLayout)
{
    // Both are read before the direction changes, as they are derived from it and are needed for
    // the comparison afterwards.
    const int32_t oldAxis = Axis();
    const bool oldReversed = Reversed();
    set_valueDirection(direction);
    if (!flipLayout)
        return;
    auto* rect = ScriptCasts::TestCast<RectTransform>(get_transform());
    if (Axis() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(rect, true, true);
    // Mirroring follows the swap and uses the new axis, so a bar that changes both axis and sense
    // ends up mirrored along the way it now runs.
    if (Reversed() != oldReversed)
        RectTransformUtility::MirrorLayoutOnAxis(rect, Axis(), true, true);
}

// ---- Value and handle ----

void Scrollbar::RefreshTrack()
{
    // Cleared first, so a handle that is missing or has no parent leaves no track, which switches
    // off placing and dragging. A handle given another parent is noticed at the next OnEnable.
    m_Track = nullptr;
    if (Object::op_Implicit(m_Handle) && Object::op_Implicit(m_Handle->get_parent()))
        m_Track = ScriptCasts::TestCast<RectTransform>(m_Handle->get_parent());
}

// The one place that changes the raw value. It compares the previous raw value with the new
// stepped one, and the event carries the stepped value.
void Scrollbar::StoreValue(float input, bool notify)
{
    const float old = m_RawValue;
    m_RawValue = Mathf::ClampUnit(input);
    const float stepped = get_value();
    if (old == stepped)
        return;
    // The handle is placed before the event fires, so a listener finds it where the value says.
    RefreshVisuals();
    if (notify)
        m_ValueChangedEvent->Invoke(stepped);
}

// Places the handle by its anchors, which are fractions of the track. The value is spread over the
// part the handle leaves free: value 0.25 with size 0.2 gives 0.25 * 0.8 = 0.2, so the handle
// spans 0.2 to 0.4, or 0.6 to 0.8 when reversed. Across the bar the anchors stay at 0 and 1.
void Scrollbar::RefreshVisuals()
{
    if (!Object::op_Implicit(m_Track) || !Object::op_Implicit(m_Handle))
        return;
    Vector2 anchorMin(0.0f, 0.0f);
    Vector2 anchorMax(1.0f, 1.0f);
    const float travelled = get_value() * (1.0f - m_HandleSize);
    // These are references, so writing low and high below fills in the two anchor vectors.
    float& low = Axis() == 0 ? anchorMin.x : anchorMin.y;
    float& high = Axis() == 0 ? anchorMax.x : anchorMax.y;
    if (Reversed())
    {
        low = 1.0f - travelled - m_HandleSize;
        high = 1.0f - travelled;
    }
    else
    {
        low = travelled;
        high = travelled + m_HandleSize;
    }
    m_Handle->set_anchorMin(anchorMin);
    m_Handle->set_anchorMax(anchorMax);
}

// ---- Dragging and paging ----

bool Scrollbar::CanDrag(PointerEventInfo* eventData)
{
    return IsEnabledInHierarchy() && CanInteract() && eventData->get_sourceButton() == PointerButton::Left;
}

// Lets the handle follow the pointer from the smallest movement.
void Scrollbar::OnDragPrepare(PointerEventInfo* eventData) { eventData->set_applyDragThreshold(false); }

void Scrollbar::OnDragStart(PointerEventInfo* eventData)
{
    // A drag replaces paging; the coroutine sees the flag on its next pass and ends.
    pagingActive = false;
    if (!CanDrag(eventData) || !Object::op_Implicit(m_Track))
        return;
    m_GrabOffset = Vector2(0.0f, 0.0f);
    const Vector2 position = eventData->get_pointerPosition();
    Vector2 local(0.0f, 0.0f);
    // Keeps the distance from the handle's middle to the pointer, so the handle does not jump when
    // it is grabbed off centre. For a press outside the handle it stays zero, and the middle of
    // the handle goes to the pointer.
    if (RectTransformUtility::RectangleContainsScreenPoint(m_Handle, position, eventData->get_hoverCamera()) &&
        RectTransformUtility::ScreenToLocalOnRectPlane(m_Handle, position, eventData->get_pressCamera(), local))
        m_GrabOffset = local - m_Handle->get_rect().get_midPoint();
}

void Scrollbar::OnDragMove(PointerEventInfo* eventData)
{
    if (CanDrag(eventData) && Object::op_Implicit(m_Track))
        DragTo(eventData);
}

void Scrollbar::DragTo(PointerEventInfo* eventData)
{
    if (eventData->get_sourceButton() != PointerButton::Left || !Object::op_Implicit(m_Track))
        return;
    Vector2 local(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenToLocalOnRectPlane(m_Track, eventData->get_pointerPosition(),
                                                        eventData->get_pressCamera(), local))
        return;
    const Rect track = m_Track->get_rect();
    const Vector2 handleSize = m_Handle->get_rect().get_dimensions();
    // Gives the distance from the track's lower corner to where the handle's anchored span begins.
    // On a track from -100 to 100 with handle size 0.2, no size delta and no grab offset, a
    // pointer at -60 gives 40 - 20 = 20.
    const Vector2 grabPoint =
        local - m_GrabOffset - track.get_minCorner() - (handleSize - m_Handle->get_sizeDelta()) * 0.5f;
    const float trackLength = Axis() == 0 ? track.get_width() : track.get_height();
    const float travel = trackLength * (1.0f - m_HandleSize);
    // A handle that fills the track has nowhere to go, and the divisions below would be by zero.
    if (travel <= 0.0f)
        return;
    // Reversed directions count from the far end. Continuing the example, travel is 200 * 0.8 =
    // 160, so the value is 20 / 160 = 0.125 from left to right and 0.875 from right to left. A
    // pointer beyond the track gives a result outside 0 to 1, which StoreValue clamps.
    switch (m_ValueDirection)
    {
    case ValueDirection::LeftToRight:
        StoreValue(grabPoint.x / travel, true);
        break;
    case ValueDirection::RightToLeft:
        StoreValue(1.0f - grabPoint.x / travel, true);
        break;
    case ValueDirection::BottomToTop:
        StoreValue(grabPoint.y / travel, true);
        break;
    case ValueDirection::TopToBottom:
        StoreValue(1.0f - grabPoint.y / travel, true);
        break;
    }
}

void Scrollbar::PointerPress(Selectable* base, PointerEventInfo* eventData)
{
    auto* self = static_cast<Scrollbar*>(base);
    if (!self->CanDrag(eventData))
        return;
    BasePointerPress(self, eventData);
    // A press while an earlier one still pages takes its place.
    if (self->m_PagingRoutine != nullptr)
        self->StopCoroutine(self->m_PagingRoutine);
    // Set before the coroutine starts, because its loop tests the flag first and would otherwise
    // end at once.
    self->pagingActive = true;
    self->m_PagingPointer = eventData;
    // Tells each coroutine whether it is still the newest one when it finishes.
    const int32_t generation = ++self->m_PagingGeneration;
    self->m_PagingRoutine = self->StartCoroutine(self->PageTowardsPointer(eventData, generation));
}

// Runs while the pointer is held and reads its position anew on each pass. While the pointer is
// off the handle, a pass changes the value by one handle size, so 0.5 with size 0.2 becomes 0.3 or
// 0.7. Once the handle covers the pointer, the passes only wait.
IEnumerator Scrollbar::PageTowardsPointer(PointerEventInfo* eventData, int32_t generation)
{
    while (pagingActive)
    {
        const Vector2 position = eventData->get_pointerPosition();
        Vector2 local(0.0f, 0.0f);
        if (Object::op_Implicit(m_Handle) &&
            !RectTransformUtility::RectangleContainsScreenPoint(m_Handle, position, eventData->get_hoverCamera()) &&
            RectTransformUtility::ScreenToLocalOnRectPlane(m_Handle, position, eventData->get_pressCamera(), local))
        {
            const float along = Axis() == 0 ? local.x : local.y;
            StoreValue(along < 0.0f ? get_value() - m_HandleSize : get_value() + m_HandleSize, true);
        }
        // Limits paging to one step a frame, so the handle visibly moves before the next test
        // against the pointer.
        co_yield WaitForEndOfFrame::New();
    }
    // A newer press has already stored its own routine and pointer in these fields, and an older
    // coroutine must not clear them.
    if (generation == m_PagingGeneration)
    {
        m_PagingRoutine = nullptr;
        m_PagingPointer = nullptr;
    }
}

void Scrollbar::PointerRelease(Selectable* base, PointerEventInfo* eventData)
{
    auto* self = static_cast<Scrollbar*>(base);
    BasePointerRelease(self, eventData);
    // Only lowers the flag; the coroutine leaves its loop on the next pass and clears its own
    // fields.
    self->pagingActive = false;
}

// ---- Navigation ----

void Scrollbar::Navigate(Selectable* base, MoveEventInfo* eventData)
{
    auto* self = static_cast<Scrollbar*>(base);
    float stepped = 0.0f;
    // A move that StepValueForMove accepts changes the value and stops here, so it does not also
    // move the selection. Other moves, and those on a bar that cannot be used, go to the base
    // navigation.
    if (self->IsEnabledInHierarchy() && self->CanInteract() &&
        StepValueForMove(self, eventData->get_direction(), self->m_ValueDirection, self->get_value(),
                         self->get_moveStep(), stepped))
        return self->StoreValue(stepped, true);
    BaseNavigate(self, eventData);
}

Selectable* Scrollbar::FindLeft(Selectable* base)
{
    auto* self = static_cast<Scrollbar*>(base);
    // Returns no neighbour on an axis whose moves the bar keeps for its value. Left and right ask
    // about axis 0, up and down about axis 1.
    return KeepsAxisMoves(self, self->m_ValueDirection, 0) ? nullptr : BaseFindLeft(self);
}

Selectable* Scrollbar::FindRight(Selectable* base)
{
    auto* self = static_cast<Scrollbar*>(base);
    return KeepsAxisMoves(self, self->m_ValueDirection, 0) ? nullptr : BaseFindRight(self);
}

Selectable* Scrollbar::FindUp(Selectable* base)
{
    auto* self = static_cast<Scrollbar*>(base);
    return KeepsAxisMoves(self, self->m_ValueDirection, 1) ? nullptr : BaseFindUp(self);
}

Selectable* Scrollbar::FindDown(Selectable* base)
{
    auto* self = static_cast<Scrollbar*>(base);
    return KeepsAxisMoves(self, self->m_ValueDirection, 1) ? nullptr : BaseFindDown(self);
}

// ---- Notifications ----

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    RefreshTrack();
    // Brings a loaded raw value into range without firing the event, since enabling the bar is not
    // a change by the user.
    StoreValue(m_RawValue, false);
    // StoreValue returns early for an unchanged value, so the handle is placed explicitly with the
    // track just found.
    RefreshVisuals();
}

void Scrollbar::OnDisable()
{
    // Ends paging when the bar is disabled while the pointer is still down.
    pagingActive = false;
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    // Nothing is lost while disabled, because OnEnable places the handle again.
    if (IsEnabledInHierarchy())
        RefreshVisuals();
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::RangeAttribute;
using OrvaneEngine::SerializeField;
}  // namespace

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::ValueDirection);
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ScrollbarValueEvent, OrvaneEngine::ScriptEvent<float>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));

// The ranges are attributes on the fields and do not bind the setters: set_stepCount stores its
// argument unchecked, and get_value treats anything below 2, negative counts included, as
// continuous.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::Scrollbar, OrvaneEngine::CanvasUI::Selectable,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Scrollbar"),
    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::RectTransform*>()),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragPrepareReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragStartReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragMoveReceiver), FIELD(m_Handle, SerializeField),
    FIELD(m_ValueDirection, SerializeField), FIELD(m_RawValue, SerializeField, ATTRIBUTE(RangeAttribute, 0.0f, 1.0f)),
    FIELD(m_HandleSize, SerializeField, ATTRIBUTE(RangeAttribute, 0.0f, 1.0f)),
    FIELD(m_StepCount, SerializeField, ATTRIBUTE(RangeAttribute, 0.0f, 11.0f)),
    FIELD(m_ValueChangedEvent, SerializeField), PRIVATE_FIELD(m_Track), PRIVATE_FIELD(m_GrabOffset),
    PRIVATE_FIELD(m_PagingRoutine), PRIVATE_FIELD(m_PagingPointer), PRIVATE_FIELD(m_PagingGeneration),
    PRIVATE_FIELD(pagingActive), METHOD(get_handle), METHOD(set_handle), METHOD(get_valueDirection),
    METHOD(set_valueDirection), METHOD(get_value), METHOD(set_value), METHOD(get_handleSize), METHOD(set_handleSize),
    METHOD(get_stepCount), METHOD(set_stepCount), METHOD(get_valueChanged), METHOD(set_valueChanged),
    METHOD(get_moveStep), METHOD(ChangeDirection), METHOD(OnDragPrepare), METHOD(OnDragStart), METHOD(OnDragMove),
    METHOD(PageTowardsPointer), METHOD(OnEnable), METHOD(OnDisable), METHOD(OnRectTransformDimensionsChange));
