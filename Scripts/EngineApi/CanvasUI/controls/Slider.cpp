/*
 * Turns pointer presses, drags, navigation moves and script calls into one clamped value, and
 * shows it by moving the anchors of a fill and a handle rectangle. Pointer input runs from
 * PointerPress or OnDragMove through DragTo and set_fraction into StoreValue, while Navigate steps
 * the value and calls StoreValue directly. StoreValue is where the value is limited, drawn and
 * announced. RefreshVisuals and DragTo rely on the parent areas cached by RefreshCachedReferences,
 * so that method has to run first whenever the fill or handle changes and on enabling.
 */
#include "Scripts/EngineApi/CanvasUI/controls/Slider.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/controls/AxisNavigation.h"
#include "Scripts/EngineApi/CanvasUI/controls/ConstructedObject.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/PropertyUpdate.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"

namespace OrvaneEngine::CanvasUI {

// Starts from Selectable's default table and replaces six entries. The handlers cast the
// Selectable they receive straight to Slider, so this table may only be given to a Slider.
const Selectable::Operations Slider::kOperations = [] {
    Selectable::Operations operations;
    operations.findLeftNeighbour = &FindLeft;
    operations.findRightNeighbour = &FindRight;
    operations.findUpNeighbour = &FindUp;
    operations.findDownNeighbour = &FindDown;
    operations.onNavigate = &Navigate;
    operations.onPointerPress = &PointerPress;
    return operations;
}();

// The casts go through static_cast because ICanvasRebuildable is the second base, so its address
// can differ from that of the Slider.
const ICanvasRebuildable::Operations Slider::kRebuildOperations = {
    [](ICanvasRebuildable* self, CanvasRebuildStage stage) { static_cast<Slider*>(self)->Rebuild(stage); },
    [](ICanvasRebuildable* self) { return static_cast<Slider*>(self)->GetTransform(); },
    [](ICanvasRebuildable* self) { return static_cast<Slider*>(self)->IsDestroyed(); }};

// The event is created here because StoreValue invokes it without a null test.
Slider::Slider()
    : Selectable(kOperations),
      ICanvasRebuildable(kRebuildOperations, this),
      m_ValueChangedEvent(NewConstructedObject<SliderValueEvent>())
{
}

// ---- Settings ----

void Slider::set_fill(RectTransform* value)
{
    if (!PropertyUpdate::SetReference(m_Fill, value))
        return;
    // A new fill can have another parent and image, so the caches must be renewed before drawing.
    RefreshCachedReferences();
    RefreshVisuals();
}

void Slider::set_handle(RectTransform* value)
{
    if (!PropertyUpdate::SetReference(m_Handle, value))
        return;
    RefreshCachedReferences();
    RefreshVisuals();
}

void Slider::set_valueDirection(ValueDirection value)
{
    // The value doesn't depend on the direction, so only the anchors need to be set again.
    if (PropertyUpdate::SetValue(m_ValueDirection, value))
        RefreshVisuals();
}

void Slider::set_lowest(float value)
{
    if (!PropertyUpdate::SetValue(m_Lowest, value))
        return;
    // Storing the raw value again pulls it into the new range: 0.2 becomes 0.5 when lowest rises
    // to 0.5.
    StoreValue(m_RawValue, true);
    RefreshVisuals();
}

void Slider::set_highest(float value)
{
    if (!PropertyUpdate::SetValue(m_Highest, value))
        return;
    StoreValue(m_RawValue, true);
    // Needed even when the value still fits, since StoreValue then returns without drawing. With
    // value 1, raising highest from 1 to 2 moves the fraction from 1 to 0.5.
    RefreshVisuals();
}

void Slider::set_integerOnly(bool value)
{
    if (!PropertyUpdate::SetValue(m_IntegerOnly, value))
        return;
    // Switching whole numbers on turns a stored 2.6 into 3 in a 0 to 10 range and fires the event.
    // Switching them off doesn't bring the 0.6 back.
    StoreValue(m_RawValue, true);
    RefreshVisuals();
}

// Rounds on reading too, because the raw value is a serialized public field and can hold a
// fraction that StoreValue hasn't seen yet.
float Slider::get_value() { return m_IntegerOnly ? Mathf::RoundToNearest(m_RawValue) : m_RawValue; }

void Slider::set_value(float value) { StoreValue(value, true); }

float Slider::get_fraction()
{
    // An empty range has no length to divide by.
    if (Mathf::NearlyEqual(m_Lowest, m_Highest))
        return 0.0f;
    return Mathf::InverseInterpolate(m_Lowest, m_Highest, get_value());
}

void Slider::set_fraction(float value)
{
    // The fraction is limited before it is mapped, so 1.5 gives highest. In a whole-number range
    // of 0 to 10, 0.33 maps to 3.3 and is stored as 3.
    StoreValue(Mathf::Interpolate(m_Lowest, m_Highest, Mathf::ClampUnit(value)), true);
}

float Slider::get_moveStep() const { return m_IntegerOnly ? 1.0f : (m_Highest - m_Lowest) * 0.1f; }

void Slider::ChangeDirection(ValueDirection direction, bool flipLayout)
{
    // Both must be read before set_valueDirection overwrites the direction they are derived from.
    const int32_t oldAxis = Axis();
    const bool oldReversed = Reversed();
    set_valueDirection(direction);
    if (!flipLayout)
        return;
    auto* rect = ScriptCasts::TestCast<RectTransform>(get_transform());
    // The two steps are independent: a turn from horizontal to vertical swaps the axes, a change
    // of sense mirrors the layout, and a change of both does both. The mirror comes second and
    // uses the new axis.
    if (Axis() != oldAxis)
        RectTransformUtility::SwapLayoutAxes(rect, true, true);
    if (Reversed() != oldReversed)
        RectTransformUtility::MirrorLayoutOnAxis(rect, Axis(), true, true);
}

// ---- Value and visuals ----

void Slider::RefreshCachedReferences()
{
    // The areas are the parents' rectangles, because anchors are fractions of the parent. A null
    // area, from a missing part or a missing parent, makes RefreshVisuals skip that part.
    if (Object::op_Implicit(m_Fill))
    {
        m_FillNode = m_Fill->get_transform();
        m_FillPicture = m_Fill->GetComponent<Image>();
        Transform* parent = m_FillNode->get_parent();
        m_FillArea = Object::op_Implicit(parent) ? parent->GetComponent<RectTransform>() : nullptr;
    }
    else
    {
        m_FillArea = nullptr;
        m_FillPicture = nullptr;
    }
    if (Object::op_Implicit(m_Handle))
    {
        m_HandleNode = m_Handle->get_transform();
        Transform* parent = m_HandleNode->get_parent();
        m_HandleArea = Object::op_Implicit(parent) ? parent->GetComponent<RectTransform>() : nullptr;
    }
    else
    {
        m_HandleArea = nullptr;
    }
}

void Slider::StoreValue(float input, bool notify)
{
    float newValue = Mathf::ClampBetween(input, m_Lowest, m_Highest);
    if (m_IntegerOnly)
        newValue = Mathf::RoundToNearest(newValue);
    // An equal value ends here with neither a redraw nor an event, so callers that changed
    // something else call RefreshVisuals themselves.
    if (newValue == m_RawValue)
        return;
    // The value is stored and drawn before the event fires, so a listener reads the new state, and
    // one that sets the same value again stops at the test above.
    m_RawValue = newValue;
    RefreshVisuals();
    if (notify)
        m_ValueChangedEvent->Invoke(newValue);
}

void Slider::RefreshVisuals()
{
    const float fraction = get_fraction();
    const int32_t axis = Axis();
    if (Object::op_Implicit(m_FillArea) && Object::op_Implicit(m_Fill))
    {
        // The fill starts stretched over its whole area and one edge is moved along the axis. At
        // fraction 0.3 a forward horizontal fill ends at anchorMax.x 0.3, and a reversed one
        // starts at anchorMin.x 0.7. An image in filled mode keeps the full stretch and receives
        // the fraction instead.
        Vector2 anchorMin(0.0f, 0.0f);
        Vector2 anchorMax(1.0f, 1.0f);
        if (Object::op_Implicit(m_FillPicture) && m_FillPicture->get_drawMode() == ImageDrawMode::Filled)
            m_FillPicture->set_fillFraction(fraction);
        else if (Reversed())
            (axis == 0 ? anchorMin.x : anchorMin.y) = 1.0f - fraction;
        else
            (axis == 0 ? anchorMax.x : anchorMax.y) = fraction;
        m_Fill->set_anchorMin(anchorMin);
        m_Fill->set_anchorMax(anchorMax);
    }
    if (Object::op_Implicit(m_HandleArea) && Object::op_Implicit(m_Handle))
    {
        Vector2 anchorMin(0.0f, 0.0f);
        Vector2 anchorMax(1.0f, 1.0f);
        // Both anchors get the same position along the axis, which pins the handle to a point
        // there while it stays stretched across the other axis. Fraction 0.25 gives 0.25, or 0.75
        // when reversed.
        const float at = Reversed() ? 1.0f - fraction : fraction;
        (axis == 0 ? anchorMin.x : anchorMin.y) = at;
        (axis == 0 ? anchorMax.x : anchorMax.y) = at;
        m_Handle->set_anchorMin(anchorMin);
        m_Handle->set_anchorMax(anchorMax);
    }
}

// ---- Pointer ----

bool Slider::CanDrag(PointerEventInfo* eventData)
{
    // Tested on the press and again on every drag move, so a slider that is disabled during a drag
    // stops following the pointer.
    return IsEnabledInHierarchy() && CanInteract() && eventData->get_sourceButton() == PointerButton::Left;
}

void Slider::PointerPress(Selectable* base, PointerEventInfo* eventData)
{
    auto* self = static_cast<Slider*>(base);
    if (!self->CanDrag(eventData))
        return;
    BasePointerPress(self, eventData);
    // Cleared on each press, or the offset of an earlier handle grab would shift a click on the
    // track.
    self->m_GrabOffset = Vector2(0.0f, 0.0f);
    const Vector2 position = eventData->get_pointerPosition();
    // A press on the handle only records where it was grabbed and leaves the value alone. DragTo
    // subtracts this offset, so the handle doesn't jump to the pointer when the drag begins.
    if (Object::op_Implicit(self->m_HandleArea) &&
        RectTransformUtility::RectangleContainsScreenPoint(self->m_Handle, position, eventData->get_hoverCamera()))
    {
        Vector2 local(0.0f, 0.0f);
        if (RectTransformUtility::ScreenToLocalOnRectPlane(self->m_Handle, position, eventData->get_pressCamera(),
                                                           local))
            self->m_GrabOffset = local;
        return;
    }
    self->DragTo(eventData);
}

// Without the threshold, even a small movement starts the drag.
void Slider::OnDragPrepare(PointerEventInfo* eventData) { eventData->set_applyDragThreshold(false); }

void Slider::OnDragMove(PointerEventInfo* eventData)
{
    if (CanDrag(eventData))
        DragTo(eventData);
}

void Slider::DragTo(PointerEventInfo* eventData)
{
    // The handle's area is preferred and the fill's area is the fallback. With neither, pointer
    // input can't change the value.
    RectTransform* clickRect = Object::op_Implicit(m_HandleArea) ? m_HandleArea : m_FillArea;
    if (!Object::op_Implicit(clickRect))
        return;
    const Rect area = clickRect->get_rect();
    const int32_t axis = Axis();
    const float length = axis == 0 ? area.get_width() : area.get_height();
    // Written as a negated comparison so that a NaN length is turned away along with zero and
    // negative ones before the division below.
    if (!(length > 0.0f))
        return;
    Vector2 local(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenToLocalOnRectPlane(clickRect, eventData->get_pointerPosition(),
                                                        eventData->get_pressCamera(), local))
        return;
    // Subtracting the minimum corner turns the local point into a distance from the left or bottom
    // edge. With width 200, corner x -100, local x -40 and grab offset 10, the distance is 50 and
    // val is 0.25, which a reversed slider stores as fraction 0.75.
    const Vector2 along = local - area.get_minCorner() - m_GrabOffset;
    const float val = Mathf::ClampUnit((axis == 0 ? along.x : along.y) / length);
    set_fraction(Reversed() ? 1.0f - val : val);
}

// ---- Navigation ----

void Slider::Navigate(Selectable* base, MoveEventInfo* eventData)
{
    auto* self = static_cast<Slider*>(base);
    float stepped = 0.0f;
    // A true result means the move was used to step the value, and StoreValue limits a step past
    // either end. In the other cases the move goes on to the base navigation.
    if (self->IsEnabledInHierarchy() && self->CanInteract() &&
        StepValueForMove(self, eventData->get_direction(), self->m_ValueDirection, self->get_value(),
                         self->get_moveStep(), stepped))
        return self->StoreValue(stepped, true);
    BaseNavigate(self, eventData);
}

Selectable* Slider::FindLeft(Selectable* base)
{
    auto* self = static_cast<Slider*>(base);
    // Left and right ask about axis 0, up and down about axis 1. A null neighbour keeps the
    // selection from leaving along an axis whose moves the slider uses itself.
    return KeepsAxisMoves(self, self->m_ValueDirection, 0) ? nullptr : BaseFindLeft(self);
}

Selectable* Slider::FindRight(Selectable* base)
{
    auto* self = static_cast<Slider*>(base);
    return KeepsAxisMoves(self, self->m_ValueDirection, 0) ? nullptr : BaseFindRight(self);
}

Selectable* Slider::FindUp(Selectable* base)
{
    auto* self = static_cast<Slider*>(base);
    return KeepsAxisMoves(self, self->m_ValueDirection, 1) ? nullptr : BaseFindUp(self);
}

Selectable* Slider::FindDown(Selectable* base)
{
    auto* self = static_cast<Slider*>(base);
    return KeepsAxisMoves(self, self->m_ValueDirection, 1) ? nullptr : BaseFindDown(self);
}

// ---- Notifications ----

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // The cached areas aren't serialized, so they are found again before anything is drawn.
    RefreshCachedReferences();
    // Brings a loaded value into range without firing the event. The refresh after it covers the
    // case where the value was already valid and StoreValue returned early.
    StoreValue(m_RawValue, false);
    RefreshVisuals();
}

void Slider::OnDisable() { Selectable::OnDisable(); }

void Slider::OnRectTransformDimensionsChange()
{
    // A disabled slider can skip this, since OnEnable draws it again.
    if (IsEnabledInHierarchy())
        RefreshVisuals();
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::SliderValueEvent, OrvaneEngine::ScriptEvent<float>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));

// The fields marked SerializeField hold the saved state. The private ones are caches that OnEnable
// rebuilds, or the grab offset that each press sets.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::Slider, OrvaneEngine::CanvasUI::Selectable,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Slider"),
    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::RectTransform*>()),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragPrepareReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragMoveReceiver),
    FIELD(m_Fill, SerializeField), FIELD(m_Handle, SerializeField), FIELD(m_ValueDirection, SerializeField),
    FIELD(m_Lowest, SerializeField), FIELD(m_Highest, SerializeField), FIELD(m_IntegerOnly, SerializeField),
    FIELD(m_RawValue, SerializeField), FIELD(m_ValueChangedEvent, SerializeField), PRIVATE_FIELD(m_FillPicture),
    PRIVATE_FIELD(m_FillNode), PRIVATE_FIELD(m_FillArea), PRIVATE_FIELD(m_HandleNode), PRIVATE_FIELD(m_HandleArea),
    PRIVATE_FIELD(m_GrabOffset), METHOD(get_fill), METHOD(set_fill), METHOD(get_handle), METHOD(set_handle),
    METHOD(get_valueDirection), METHOD(set_valueDirection), METHOD(get_lowest), METHOD(set_lowest),
    METHOD(get_highest), METHOD(set_highest), METHOD(get_integerOnly), METHOD(set_integerOnly), METHOD(get_value),
    METHOD(set_value), METHOD(get_fraction), METHOD(set_fraction), METHOD(get_moveStep), METHOD(get_valueChanged),
    METHOD(set_valueChanged), METHOD(ChangeDirection), METHOD(OnDragPrepare), METHOD(OnDragMove), METHOD(OnEnable),
    METHOD(OnDisable), METHOD(OnRectTransformDimensionsChange));
