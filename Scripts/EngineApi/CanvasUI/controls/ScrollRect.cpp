/*
 * Scrolls a content rect behind a view and keeps two scrollbars and a change event in step with
 * it. RefreshBoxes measures view and content in the view's local space; edge limits, fractions and
 * handle sizes are worked out from those two boxes, so they must be fresh before they are read.
 * Drag and wheel input becomes an anchored position that ends in MoveContentTo, while the bars and
 * the fraction setters go through ScrollToFraction. LateUpdate adds spring and momentum, compares
 * the result with the last remembered frame and, on a change, updates the bars and fires the
 * event.
 */
#include "Scripts/EngineApi/CanvasUI/controls/ScrollRect.h"

#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/CanvasUI/controls/ConstructedObject.h"
#include "Scripts/EngineApi/CanvasUI/controls/Scrollbar.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Scripts/EngineApi/RectTransformUtility.h"
#include "Scripts/EngineApi/Time.h"

namespace OrvaneEngine::CanvasUI {

namespace {
// Returns a reference, so callers can write one component of a vector by axis number: 0 is x,
// anything else is y.
float& On(Vector2& v, int32_t axis) { return axis == 0 ? v.x : v.y; }
float On(Vector3 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
// Both parts are needed: a box that only moves keeps its extent, and one that grows evenly keeps
// its centre.
bool SameBox(const Bounds& a, const Bounds& b)
{
    return Vector3::op_Equality(a.get_center(), b.get_center()) && Vector3::op_Equality(a.get_extent(), b.get_extent());
}
}  // namespace

// The casts must start from ICanvasRebuildable*, since it is the second base and static_cast has
// to adjust the address to reach the ScrollRect.
const ICanvasRebuildable::Operations ScrollRect::kRebuildOperations = {
    [](ICanvasRebuildable* self, CanvasRebuildStage stage) { static_cast<ScrollRect*>(self)->Rebuild(stage); },
    [](ICanvasRebuildable* self) { return static_cast<ScrollRect*>(self)->GetTransform(); },
    [](ICanvasRebuildable* self) { return static_cast<ScrollRect*>(self)->IsDestroyed(); }};

// The four-element corner array is allocated once here and reused by each MeasureContentBox call,
// which would otherwise allocate several times a frame.
ScrollRect::ScrollRect()
    : ICanvasRebuildable(kRebuildOperations, this),
      m_ValueChangedEvent(NewConstructedObject<ScrollPositionEvent>()),
      m_CornerScratch(Array<Vector3>::New(4))
{
}

// ---- Scrollbars ----

void ScrollRect::ListenTo(Scrollbar* bar, const char* method, bool listen)
{
    // Lets the setters, OnEnable and OnDisable pass a bar that was never assigned.
    if (!Object::op_Implicit(bar))
        return;
    static ScriptClass* klass = ScriptClassOf<ScrollRect*>();
    // The handler is looked up by its name as text, so renaming one means changing the strings
    // passed in and its METHOD entry below as well. Removal also builds a new action instead of
    // keeping the added one, and so relies on RemoveListener matching by target and method.
    auto* call = EventAction<float>::New(this, klass->FindMethod(method, 1, 0));
    if (listen)
        bar->get_valueChanged()->AddListener(call);
    else
        bar->get_valueChanged()->RemoveListener(call);
}

void ScrollRect::set_horizontalBar(Scrollbar* value)
{
    // The old bar has to be released before the field is overwritten, because the field is what
    // leads to it.
    ListenTo(m_HorizontalBar, "OnHorizontalBarMoved", false);
    m_HorizontalBar = value;
    ListenTo(m_HorizontalBar, "OnHorizontalBarMoved", true);
}

void ScrollRect::set_verticalBar(Scrollbar* value)
{
    ListenTo(m_VerticalBar, "OnVerticalBarMoved", false);
    m_VerticalBar = value;
    ListenTo(m_VerticalBar, "OnVerticalBarMoved", true);
}

void ScrollRect::OnHorizontalBarMoved(float value) { ScrollToFraction(value, 0); }

void ScrollRect::OnVerticalBarMoved(float value) { ScrollToFraction(value, 1); }

// Sets each handle to the visible share of the content, reduced by how far the content is pulled
// past an edge. With a view of 200 and content of 800 the handle is 0.25; pulled 100 too far, it
// shrinks to (200 - 100) / 800 = 0.125. Content without size gets a full handle, which also avoids
// dividing by zero.
void ScrollRect::SyncBars(Vector2 offset)
{
    const Vector3 view = m_ViewBox.get_size();
    const Vector3 content = m_ContentBox.get_size();
    if (Object::op_Implicit(m_HorizontalBar))
    {
        m_HorizontalBar->set_handleSize(content.x > 0.0f ? Mathf::ClampUnit((view.x - std::fabs(offset.x)) / content.x)
                                                         : 1.0f);
        // Setting the value can fire the bar's own event, which comes straight back through
        // OnHorizontalBarMoved into ScrollToFraction. The 0.01 threshold there ignores an echo
        // that asks for the position the content already has.
        m_HorizontalBar->set_value(get_horizontalFraction());
    }
    if (Object::op_Implicit(m_VerticalBar))
    {
        m_VerticalBar->set_handleSize(content.y > 0.0f ? Mathf::ClampUnit((view.y - std::fabs(offset.y)) / content.y)
                                                       : 1.0f);
        m_VerticalBar->set_value(get_verticalFraction());
    }
}

// ---- Normalized position ----

Vector2 ScrollRect::get_scrollFraction() { return Vector2(get_horizontalFraction(), get_verticalFraction()); }

void ScrollRect::set_scrollFraction(Vector2 value)
{
    ScrollToFraction(value.x, 0);
    ScrollToFraction(value.y, 1);
}

float ScrollRect::get_horizontalFraction() { return FractionOnAxis(0); }
void ScrollRect::set_horizontalFraction(float value) { ScrollToFraction(value, 0); }
float ScrollRect::get_verticalFraction() { return FractionOnAxis(1); }
void ScrollRect::set_verticalFraction(float value) { ScrollToFraction(value, 1); }

// Divides the length of content hidden before the view's lower edge by the total hidden length.
// With a view from 0 to 200 and content from -150 to 650, that is 150 / 600 = 0.25. The result is
// not clamped, so content pulled past an edge reads below 0 or above 1.
float ScrollRect::FractionOnAxis(int32_t axis)
{
    RefreshBoxes();
    const float contentSize = On(m_ContentBox.get_size(), axis);
    const float viewSize = On(m_ViewBox.get_size(), axis);
    const float viewMin = On(m_ViewBox.get_min(), axis);
    const float contentMin = On(m_ContentBox.get_min(), axis);
    // Content that fits has no hidden length to divide by, so the answer is just one end or the
    // other.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}

// The inverse of FractionOnAxis: finds where the content's lower edge must lie and shifts the
// content by the difference. With 600 hidden and the view starting at 0, a value of 0.25 asks for
// an edge at -150; if it is at -90 now, the content moves by -60. The value is not clamped, and
// unlike MoveContentTo this ignores which axes are allowed.
void ScrollRect::ScrollToFraction(float value, int32_t axis)
{
    if (!Object::op_Implicit(m_ContentRect))
        return;
    // Layout comes first, since it may still change the sizes that the hidden length is computed
    // from.
    SettleLayout();
    RefreshBoxes();
    const float hiddenLength = On(m_ContentBox.get_size(), axis) - On(m_ViewBox.get_size(), axis);
    const float targetMin = On(m_ViewBox.get_min(), axis) - value * hiddenLength;
    // The shift is measured in the view's local space but added to the content's local position,
    // so the two agree only while the content's parent has the same axes and scale as the view.
    Vector3 local = m_ContentRect->get_localPosition();
    float& coordinate = axis == 0 ? local.x : local.y;
    const float newCoordinate = coordinate + targetMin - On(m_ContentBox.get_min(), axis);
    // Written as a negated comparison so that a NaN, which fails every comparison, also returns
    // here and never reaches the transform.
    if (!(std::fabs(coordinate - newCoordinate) > 0.01f))
        return;
    coordinate = newCoordinate;
    m_ContentRect->set_localPosition(local);
    // Momentum left on this axis would carry the content away from the place just asked for.
    On(m_Speed, axis) = 0.0f;
    RefreshBoxes();
}

// ---- Boxes ----

RectTransform* ScrollRect::View()
{
    // Looked up on first use and then kept; the view is this object's own rect.
    if (m_ViewportRect == nullptr)
        m_ViewportRect = ScriptCasts::TestCast<RectTransform>(get_transform());
    return m_ViewportRect;
}

bool ScrollRect::IsLive() { return IsEnabledInHierarchy() && Object::op_Implicit(m_ContentRect); }

void ScrollRect::SettleLayout()
{
    // Rebuild sets the flag, so this costs nothing after the first pass until OnDisable clears it.
    // The second test matters because Rebuild updates the bars before it sets the flag: a bar's
    // event can lead back here in the middle of a layout pass, and must not start another one.
    if (!m_LayoutSettled && !CanvasRebuildRegistry::InLayoutRebuild())
        Canvas::RefreshAllCanvases();
}

// Goes through world space, so content that is scaled or rotated against the view still gets an
// upright box around all four corners.
Bounds ScrollRect::MeasureContentBox()
{
    if (!Object::op_Implicit(m_ContentRect))
        return Bounds();
    const float big = 3.4028235e38f;
    // The limits start inside out, so the first corner replaces both of them.
    Vector3 low(big, big, big);
    Vector3 high(-big, -big, -big);
    m_ContentRect->CopyWorldCorners(m_CornerScratch);
    const Matrix4x4 toView = View()->get_worldToLocalMatrix();
    for (uintptr_t i = 0; i < 4; ++i)
    {
        const Vector3 corner = toView.MultiplyPointAffine((*m_CornerScratch)[i]);
        low = Vector3::ComponentMinimum(corner, low);
        high = Vector3::ComponentMaximum(corner, high);
    }
    // Bounds takes a centre and a size, so the box starts as a point at the low corner and is
    // stretched to the high one: from -100 to 300 gives centre 100 and size 400.
    Bounds box(low, Vector3(0.0f, 0.0f, 0.0f));
    box.Encapsulate(high);
    return box;
}

// Measures both boxes, then widens a content box smaller than the view to the view's size.
// EdgeCorrection and FractionOnAxis can then rely on content that is at least as large as the
// view.
void ScrollRect::RefreshBoxes()
{
    const Rect view = View()->get_rect();
    const Vector2 viewCentre = view.get_midPoint();
    m_ViewBox = Bounds(Vector3(viewCentre.x, viewCentre.y, 0.0f), Vector3(view.get_width(), view.get_height(), 0.0f));
    m_ContentBox = MeasureContentBox();
    if (!Object::op_Implicit(m_ContentRect))
        return;
    Vector3 centre = m_ContentBox.get_center();
    Vector3 size = m_ContentBox.get_size();
    const Vector3 viewSize = m_ViewBox.get_size();
    const Vector2 pivot = m_ContentRect->get_pivot();
    if (viewSize.x - size.x > 0.0f)
    {
        // The pivot decides which side the padding goes to. In a view 200 wide, content from 0 to
        // 100 with pivot 0 has its centre moved from 50 to 100, so the box becomes 0 to 200 and
        // the left edge stays put. Pivot 1 keeps the right edge instead, and 0.5 pads both sides
        // equally.
        centre.x -= (viewSize.x - size.x) * (pivot.x - 0.5f);
        size.x = viewSize.x;
    }
    if (viewSize.y - size.y > 0.0f)
    {
        centre.y -= (viewSize.y - size.y) * (pivot.y - 0.5f);
        size.y = viewSize.y;
    }
    m_ContentBox.set_size(size);
    m_ContentBox.set_center(centre);
}

// Works on the stored boxes without refreshing them, so delta must be counted from the position at
// which they were measured. With a view from 0 to 200 and content from -100 to 300, a delta of 150
// puts the left edge at 50 and returns -50. An axis that is not allowed gives 0.
Vector2 ScrollRect::EdgeCorrection(Vector2 delta)
{
    Vector2 offset(0.0f, 0.0f);
    if (m_EdgeBehaviour == MovementType::Unrestricted)
        return offset;
    Vector3 min = m_ContentBox.get_min();
    Vector3 max = m_ContentBox.get_max();
    const Vector3 viewMin = m_ViewBox.get_min();
    const Vector3 viewMax = m_ViewBox.get_max();
    if (m_AllowHorizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        // Because the content box is never smaller than the view, a gap can open on one side at a
        // time, and one branch is enough.
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_AllowVertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

// Near zero the content follows at 0.55 of the pull and then lags more and more. In a view of 200,
// an overshoot of 100 gives (1 - 1 / 1.275) * 200, about 43. The sign of the overshoot is kept.
float ScrollRect::RubberBand(float overshoot, float viewSize)
{
    const float sign = overshoot >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Uses the content without testing for it, so callers must have made sure that there is one.
void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 current = m_ContentRect->get_anchoredPosition();
    if (!m_AllowHorizontal)
        position.x = current.x;
    if (!m_AllowVertical)
        position.y = current.y;
    // Compares squared lengths, so this skips moves shorter than about 0.00001 units and leaves
    // the transform alone for mere rounding noise.
    if (Vector2::LengthSquaredOf(position - current) < 9.9999994e-11f)
        return;
    m_ContentRect->set_anchoredPosition(position);
    RefreshBoxes();
}

// Takes the snapshot that LateUpdate compares with to detect a change, and from which it measures
// the drag speed. Rebuild can get here without a content, hence the fallback position.
void ScrollRect::RememberFrame()
{
    m_LastContentPosition =
        Object::op_Implicit(m_ContentRect) ? m_ContentRect->get_anchoredPosition() : Vector2(0.0f, 0.0f);
    m_LastViewBox = m_ViewBox;
    m_LastContentBox = m_ContentBox;
}

void ScrollRect::Rebuild(CanvasRebuildStage stage)
{
    // Sizes are final only after layout, so the earlier stages are ignored.
    if (stage != CanvasRebuildStage::AfterLayout)
        return;
    RefreshBoxes();
    SyncBars(Vector2(0.0f, 0.0f));
    // Remembering the new boxes here means that a change caused by layout alone updates the bars
    // but does not make the next LateUpdate fire the event.
    RememberFrame();
    m_LayoutSettled = true;
}

// ---- Event handlers ----

void ScrollRect::OnDragPrepare(PointerEventInfo* eventData)
{
    // Stops coasting content before the drag itself begins, so old momentum does not mix with the
    // new movement.
    if (eventData->get_sourceButton() == PointerButton::Left)
        m_Speed = Vector2(0.0f, 0.0f);
}

void ScrollRect::OnDragStart(PointerEventInfo* eventData)
{
    if (eventData->get_sourceButton() != PointerButton::Left || !IsLive())
        return;
    RefreshBoxes();
    // Cleared first so that no start point from an earlier drag remains.
    m_DragStartPointer = Vector2(0.0f, 0.0f);
    RectTransformUtility::ScreenToLocalOnRectPlane(View(), eventData->get_pointerPosition(),
                                                   eventData->get_pressCamera(), m_DragStartPointer);
    m_DragStartContent = m_ContentRect->get_anchoredPosition();
    // From here on LateUpdate measures the speed instead of applying it.
    m_IsDragging = true;
}

void ScrollRect::OnDragMove(PointerEventInfo* eventData)
{
    if (eventData->get_sourceButton() != PointerButton::Left || !IsLive())
        return;
    Vector2 local(0.0f, 0.0f);
    if (!RectTransformUtility::ScreenToLocalOnRectPlane(View(), eventData->get_pointerPosition(),
                                                        eventData->get_pressCamera(), local))
        return;
    RefreshBoxes();
    // Worked out from the start of the drag, not from the previous event, so errors do not add up
    // and the content meets the pointer again after a pull past an edge. Content that started at
    // 20 with the pointer at 50 goes to 60 when the pointer reaches 90.
    Vector2 position = m_DragStartContent + (local - m_DragStartPointer);
    const Vector2 offset = EdgeCorrection(position - m_ContentRect->get_anchoredPosition());
    position = position + offset;
    // The position is now exactly on the edge, and elastic content gets part of the overshoot
    // back. An offset of -100 in a view of 200 subtracts about -43, leaving the content 43 past
    // the edge. Skipping a zero offset also avoids 0 / 0 in a view without size.
    if (m_EdgeBehaviour == MovementType::Elastic)
    {
        const Vector3 viewSize = m_ViewBox.get_size();
        if (offset.x != 0.0f)
            position.x -= RubberBand(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= RubberBand(offset.y, viewSize.y);
    }
    MoveContentTo(position);
}

void ScrollRect::OnDragEnd(PointerEventInfo* eventData)
{
    // Does not ask for IsLive, so a drag can end even if the content has gone meanwhile. The
    // measured speed stays and becomes the momentum.
    if (eventData->get_sourceButton() == PointerButton::Left)
        m_IsDragging = false;
}

void ScrollRect::OnScroll(PointerEventInfo* eventData)
{
    if (!IsLive())
        return;
    SettleLayout();
    RefreshBoxes();
    const Vector2 scroll = eventData->get_scrollAmount();
    // A positive scroll moves the content down and so shows what lies above.
    Vector2 delta(scroll.x, -scroll.y);
    // With one axis allowed, the stronger component drives it, whichever way the wheel turned. For
    // vertical scrolling a delta of (3, -1) becomes (0, 3).
    if (m_AllowVertical && !m_AllowHorizontal)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_AllowHorizontal && !m_AllowVertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 anchored = m_ContentRect->get_anchoredPosition();
    Vector2 position = anchored + delta * m_WheelFactor;
    // Elastic content is left beyond the edge here, and the spring in LateUpdate brings it back.
    if (m_EdgeBehaviour == MovementType::Clamped)
        position = position + EdgeCorrection(position - anchored);
    MoveContentTo(position);
    RefreshBoxes();
}

// ---- Notifications ----

void ScrollRect::OnEnable()
{
    ListenTo(m_HorizontalBar, "OnHorizontalBarMoved", true);
    ListenTo(m_VerticalBar, "OnVerticalBarMoved", true);
    // Queues the layout pass whose Rebuild call fills the boxes and marks the layout as settled.
    CanvasRebuildRegistry::RegisterForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasRebuildRegistry::UnregisterForRebuild(this);
    ListenTo(m_HorizontalBar, "OnHorizontalBarMoved", false);
    ListenTo(m_VerticalBar, "OnVerticalBarMoved", false);
    // Layout may change while this is disabled, so the next use has to settle it again.
    m_LayoutSettled = false;
}

void ScrollRect::LateUpdate()
{
    if (!Object::op_Implicit(m_ContentRect))
        return;
    SettleLayout();
    RefreshBoxes();
    const float dt = Time::get_unscaledDeltaTime();
    // A zero delta asks how far the content is out of bounds where it stands now.
    Vector2 offset = EdgeCorrection(Vector2(0.0f, 0.0f));
    const Vector2 anchored = m_ContentRect->get_anchoredPosition();
    const Vector2 still(0.0f, 0.0f);
    if (!m_IsDragging && (offset != still || m_Speed != still))
    {
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            float& speed = On(m_Speed, axis);
            const float current = axis == 0 ? anchored.x : anchored.y;
            const float correction = axis == 0 ? offset.x : offset.y;
            // Each axis is handled on its own, so one can spring back while the other still
            // coasts. The spring takes over the axis's current speed and aims at the edge, which
            // is the current position plus the correction.
            if (m_EdgeBehaviour == MovementType::Elastic && correction != 0.0f)
            {
                On(position, axis) = Mathf::DampToward(current, current + correction, speed, m_SpringTime,
                                                       std::numeric_limits<float>::infinity(), dt);
            }
            else if (m_KeepsMomentum)
            {
                // The retention is the share of speed left after one second, and the power makes
                // the decay independent of the frame rate. With 0.135, a speed of 1000 falls to
                // about 367 after half a second and to 135 after a full one.
                speed *= std::pow(m_MomentumRetention, dt);
                // Decay alone only creeps towards zero, so slow motion is cut off to let the
                // content come to rest.
                if (std::fabs(speed) < 1.0f)
                    speed = 0.0f;
                On(position, axis) += speed * dt;
            }
            else
            {
                speed = 0.0f;
            }
        }
        if (m_Speed != still)
        {
            if (m_EdgeBehaviour == MovementType::Clamped)
            {
                offset = EdgeCorrection(position - anchored);
                position = position + offset;
            }
            MoveContentTo(position);
        }
    }
    // A frame without time (the first, or a paused clock) gives no measured
    // speed: dividing by it would leave an infinite or NaN velocity.
    if (m_IsDragging && m_KeepsMomentum && dt > 0.0f)
    {
        const Vector2 measured = (m_ContentRect->get_anchoredPosition() - m_LastContentPosition) / dt;
        // Blends towards the measured speed so that one uneven frame does not decide the momentum
        // at release. At 0.02 seconds it takes a fifth of the difference, so 0 becomes 100 when
        // 500 is measured; from 0.1 seconds on it takes all of it.
        m_Speed = m_Speed + (measured - m_Speed) * Mathf::ClampUnit(dt * 10.0f);
    }
    if (!SameBox(m_ViewBox, m_LastViewBox) || !SameBox(m_ContentBox, m_LastContentBox) ||
        m_ContentRect->get_anchoredPosition() != m_LastContentPosition)
    {
        // The bars are updated before the event, so listeners find them current. The snapshot
        // comes last and thus includes a move that a listener makes through the fraction setters,
        // which then causes no second event in the next frame.
        SyncBars(offset);
        m_ValueChangedEvent->Invoke(get_scrollFraction());
        RememberFrame();
    }
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
}  // namespace

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::MovementType);
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ScrollPositionEvent, OrvaneEngine::ScriptEvent<OrvaneEngine::Vector2>,
                    CLASS_ATTRIBUTE(System::SerializableAttribute));

// ListenTo finds the bar handlers through this table, so their METHOD entries must stay. Fields
// marked SerializeField are the saved settings; the PRIVATE_FIELD entries are working state that
// is rebuilt at run time.
ORVANE_SCRIPT_CLASS(
    OrvaneEngine::CanvasUI::ScrollRect, OrvaneEngine::CanvasUI::CanvasBehaviour,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Scroll Rect"),
    CLASS_ATTRIBUTE(OrvaneEngine::RequireComponent, ScriptClassOf<OrvaneEngine::RectTransform*>()),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragPrepareReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragStartReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragMoveReceiver), IMPLEMENTS(OrvaneEngine::CanvasUI::IDragEndReceiver),
    IMPLEMENTS(OrvaneEngine::CanvasUI::IScrollReceiver), FIELD(m_ContentRect, SerializeField),
    FIELD(m_AllowHorizontal, SerializeField), FIELD(m_AllowVertical, SerializeField),
    FIELD(m_EdgeBehaviour, SerializeField), FIELD(m_SpringTime, SerializeField), FIELD(m_KeepsMomentum, SerializeField),
    FIELD(m_MomentumRetention, SerializeField), FIELD(m_WheelFactor, SerializeField),
    FIELD(m_HorizontalBar, SerializeField), FIELD(m_VerticalBar, SerializeField),
    FIELD(m_ValueChangedEvent, SerializeField), PRIVATE_FIELD(m_DragStartPointer), PRIVATE_FIELD(m_DragStartContent),
    PRIVATE_FIELD(m_ViewportRect), PRIVATE_FIELD(m_ContentBox), PRIVATE_FIELD(m_ViewBox), PRIVATE_FIELD(m_Speed),
    PRIVATE_FIELD(m_IsDragging), PRIVATE_FIELD(m_LastContentPosition), PRIVATE_FIELD(m_LastContentBox),
    PRIVATE_FIELD(m_LastViewBox), PRIVATE_FIELD(m_LayoutSettled), PRIVATE_FIELD(m_CornerScratch),
    METHOD(get_content), METHOD(set_content), METHOD(get_allowHorizontal), METHOD(set_allowHorizontal),
    METHOD(get_allowVertical), METHOD(set_allowVertical), METHOD(get_edgeBehaviour), METHOD(set_edgeBehaviour),
    METHOD(get_springTime), METHOD(set_springTime), METHOD(get_keepsMomentum), METHOD(set_keepsMomentum),
    METHOD(get_momentumRetention), METHOD(set_momentumRetention), METHOD(get_wheelFactor), METHOD(set_wheelFactor),
    METHOD(get_horizontalBar), METHOD(set_horizontalBar), METHOD(get_verticalBar), METHOD(set_verticalBar),
    METHOD(get_valueChanged), METHOD(set_valueChanged), METHOD(get_speed), METHOD(set_speed), METHOD(Halt),
    METHOD(get_scrollFraction), METHOD(set_scrollFraction), METHOD(get_horizontalFraction),
    METHOD(set_horizontalFraction), METHOD(get_verticalFraction), METHOD(set_verticalFraction),
    METHOD(OnHorizontalBarMoved), METHOD(OnVerticalBarMoved), METHOD(IsLive), METHOD(MoveContentTo),
    METHOD(OnDragPrepare), METHOD(OnDragStart), METHOD(OnDragMove), METHOD(OnDragEnd), METHOD(OnScroll),
    METHOD(OnEnable), METHOD(OnDisable), METHOD(LateUpdate));
