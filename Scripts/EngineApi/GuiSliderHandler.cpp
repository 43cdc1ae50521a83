/*
 * Turns one GUI event into a new slider or scroll-bar value. Handle picks the press, release, drag
 * or repaint step, and the value travels back through its return, while everything that must
 * outlast the call lives elsewhere: the hot control id, the drag state found by control id, and
 * the scroll-step time and side shared through GUI. A press decides between dragging and paging;
 * drag events then move the thumb, or repaints repeat the page, until release. Geometry is
 * recomputed from the styles and the current value on each call.
 */
#include "Scripts/EngineApi/GuiSliderHandler.h"

#include <algorithm>

#include "Platform/System/MonotonicClock.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GuiStateObjectCache.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

// Stands in when there is no current event; ActionForEventType maps it to kNone, so the handlers
// that read the pointer are not entered without an event.
constexpr int32_t kIgnoreEventType = 11;

// A held track press pages first after this, then at every repeat.
constexpr double kFirstPageDelaySeconds = 0.25;
constexpr double kPageRepeatSeconds = 0.03;
// A page is this share of the thumb's extent.
constexpr float kPageShare = 0.9f;
// The thumb is grabbed within at least this many pixels each way.
constexpr float kMinimumGrabExtent = 12.0f;

// The left and top edges belong to the rectangle, the right and bottom ones do not: x 10 with
// width 20 contains 10 but not 30. Adjacent rectangles therefore never both claim a point.
bool Contains(const Rect& rect, Vector2 point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

// The rectangle widened and heightened to the grab extent about its centre.
Rect GrabRect(Rect thumb)
{
    // A thumb 4 pixels wide at x 100 becomes 12 wide at x 96, keeping its centre at 102. Only hit
    // testing uses the result; the drawn thumb keeps its size.
    if (thumb.width < kMinimumGrabExtent) {
        thumb.x -= (kMinimumGrabExtent - thumb.width) / 2;
        thumb.width = kMinimumGrabExtent;
    }
    if (thumb.height < kMinimumGrabExtent) {
        thumb.y -= (kMinimumGrabExtent - thumb.height) / 2;
        thumb.height = kMinimumGrabExtent;
    }
    return thumb;
}

// Needs a current event, which Handle has established before it calls a handler.
Vector2 Pointer() { return Event::get_current()->get_mousePosition(); }

bool IsHot(int32_t id) { return GUIUtility::get_hotControl() == id; }

void UseEvent() { Event::get_current()->Use(); }

}  // namespace

GuiSliderHandler::GuiSliderHandler(Rect position, float currentValue, float size, float start, float end,
                                   ScriptObject* sliderStyle, ScriptObject* thumbStyle, bool horizontal, int32_t id)
    : m_Position(position), m_CurrentValue(currentValue), m_Size(size), m_Start(start), m_End(end),
      m_SliderStyle(sliderStyle), m_ThumbStyle(thumbStyle), m_Horizontal(horizontal), m_Id(id)
{
}

GuiSliderHandler::Action GuiSliderHandler::ActionForEventType(int32_t type)
{
    switch (type) {
        case 0: return Action::kPress;
        case 1: return Action::kRelease;
        case 3: return Action::kDrag;
        case 7: return Action::kRepaint;
        default: return Action::kNone;
    }
}

float GuiSliderHandler::Handle()
{
    if (m_SliderStyle == nullptr || m_ThumbStyle == nullptr)
        return m_CurrentValue;
    Event* current = Event::get_current();
    const int32_t type = current != nullptr ? current->GetTypeForControl(m_Id) : kIgnoreEventType;
    switch (ActionForEventType(type)) {
        case Action::kPress: return HandlePress();
        case Action::kRelease: return HandleRelease();
        case Action::kDrag: return HandleDrag();
        case Action::kRepaint: return HandleRepaint();
        case Action::kNone: break;
    }
    return m_CurrentValue;
}

float GuiSliderHandler::HandlePress()
{
    // Turning an empty slider away here also keeps the later steps from dividing by a zero range.
    if (!Contains(m_Position, Pointer()) || IsEmpty())
        return m_CurrentValue;
    // Side 0 means no paging. PageSide gives only 1 or -1, so repaints cannot page after a press
    // that starts a drag, even if an earlier press left a side behind.
    GUI::s_ScrollStepSide = 0;
    GUIUtility::set_hotControl(m_Id);
    UseEvent();
    const Rect thumb = ThumbRect();
    if (Contains(GrabRect(thumb), Pointer())) {
        // The drag starts from the clamped value, where the thumb is drawn, yet the stored value
        // is returned untouched: pressing the thumb alone changes nothing.
        BeginDrag(Clamp(m_CurrentValue));
        return m_CurrentValue;
    }
    GUI::set_changed(true);
    if (PagingAllowed()) {
        // The control is hot while paging, so this flag is what keeps drag events from moving the
        // value.
        DragState()->m_IsDragging = false;
        GUI::s_ScrollStepTime = MonotonicSecondsSinceStart() + kFirstPageDelaySeconds;
        GUI::s_ScrollStepSide = PageSide(thumb);
        return PagedValue(thumb);
    }
    const float value = ValueAtPointer(thumb);
    // The drag keeps the unclamped value so that the thumb does not lag the pointer. With a
    // minimum of 0 and 2 pixels per unit, a press worth -1 returns 0, and moving 4 pixels on gives
    // -1 + 2 = 1.
    BeginDrag(value);
    return Clamp(value);
}

float GuiSliderHandler::HandleRelease()
{
    if (IsHot(m_Id)) {
        UseEvent();
        GUIUtility::set_hotControl(0);
    }
    return m_CurrentValue;
}

float GuiSliderHandler::HandleDrag()
{
    if (!IsHot(m_Id))
        return m_CurrentValue;
    GUISliderDragState* state = DragState();
    // Hot without dragging means that a track press is paging.
    if (!state->m_IsDragging)
        return m_CurrentValue;
    GUI::set_changed(true);
    UseEvent();
    // Measured from the start of the drag rather than the last value, so clamping loses nothing
    // when the pointer overshoots and comes back. From value 20 at offset 50, with 2 pixels per
    // unit, offset 70 gives 30. When reversed, the negative scale turns the direction round.
    return Clamp(state->m_DragStartValue + (PointerOffset() - state->m_DragStartPos) / PixelsPerUnit());
}

float GuiSliderHandler::HandleRepaint()
{
    // Must come before s_Empty is read below.
    GUIContent::EnsureClassInitialised();
    const Rect thumb = ThumbRect();
    SliderStyle()->Draw(m_Position, GUIContent::s_Empty, m_Id, false);
    ThumbStyle()->Draw(thumb, GUIContent::s_Empty, m_Id, false);
    if (!IsHot(m_Id) || !Contains(m_Position, Pointer()) || IsEmpty())
        return m_CurrentValue;
    if (Contains(thumb, Pointer())) {
        // A non-zero side means the capture came from paging, which is finished now that the thumb
        // is under the pointer. A drag has side 0 and keeps its capture.
        if (GUI::s_ScrollStepSide != 0)
            GUIUtility::set_hotControl(0);
        return m_CurrentValue;
    }
    // Repaints of an editor window would be asked for here; there is none.
    const double now = MonotonicSecondsSinceStart();
    // The side recorded at the press must still hold. Once a page carries the thumb past the
    // pointer, the side flips and paging stops instead of swinging back and forth.
    if (now < GUI::s_ScrollStepTime || PageSide(thumb) != GUI::s_ScrollStepSide)
        return m_CurrentValue;
    // Counted from now, not from the missed deadline, so a slow frame leads to one page and not a
    // burst.
    GUI::s_ScrollStepTime = now + kPageRepeatSeconds;
    if (!PagingAllowed())
        return Clamp(m_CurrentValue);
    DragState()->m_IsDragging = false;
    GUI::set_changed(true);
    return PagedValue(thumb);
}

float GuiSliderHandler::Clamp(float value) const
{
    // The value marks the low end of the thumb's extent, hence the size comes off the top. With
    // size 10, both 0 to 100 and the reversed 100 to 0 allow 0 to 90.
    const float lowest = std::min(m_Start, m_End);
    const float highest = std::max(m_Start, m_End) - m_Size;
    if (value < lowest)
        return lowest;
    return value > highest ? highest : value;
}

float GuiSliderHandler::PixelsPerUnit() const
{
    RectOffset* padding = SliderStyle()->get_padding();
    const float extent = m_Horizontal ? m_Position.width - static_cast<float>(padding->get_horizontal())
                                      : m_Position.height - static_cast<float>(padding->get_vertical());
    // The thumb's own pixels are not available for travel. A width of 220 with 10 of padding and a
    // thumb of 10 leaves 200, or 2 pixels per unit over 0 to 100. Start and end must differ.
    return (extent - ThumbSize()) / (m_End - m_Start);
}

Rect GuiSliderHandler::ThumbRect() const
{
    RectOffset* padding = SliderStyle()->get_padding();
    const float left = static_cast<float>(padding->get_left());
    const float top = static_cast<float>(padding->get_top());
    // An empty slider has no scale: its thumb sits at the track's start
    // instead of at a position divided by a zero range.
    const float k = IsEmpty() ? 0.0f : PixelsPerUnit();
    const float value = Clamp(m_CurrentValue);
    const float thumbSize = ThumbSize();
    const bool forward = m_Start < m_End;
    // Forward, the thumb begins at the value; reversed, at the value plus
    // its extent, and grows back towards the start.
    const float lead = (forward ? value - m_Start : value + m_Size - m_Start) * k;
    // The scale is negative when reversed, so subtracting still adds length. For value 30, size 10
    // and a thumb of 10 at 2 pixels per unit, 0 to 100 gives lead 60 and extent 30; 100 to 0 gives
    // lead 120 and the same extent.
    const float extent = forward ? m_Size * k + thumbSize : thumbSize - m_Size * k;
    if (m_Horizontal) {
        if (forward)
            return Rect(m_Position.x + left + lead, m_Position.y + top, extent,
                        m_Position.height - static_cast<float>(padding->get_vertical()));
        return Rect(m_Position.x + left + lead, m_Position.y, extent, m_Position.height);
    }
    return Rect(m_Position.x + left, m_Position.y + top + lead,
                m_Position.width - static_cast<float>(padding->get_horizontal()), extent);
}

// An unchecked cast: whoever fills the style fields must supply GUIStyle objects.
GUIStyle* GuiSliderHandler::SliderStyle() const { return static_cast<GUIStyle*>(m_SliderStyle); }

GUIStyle* GuiSliderHandler::ThumbStyle() const { return static_cast<GUIStyle*>(m_ThumbStyle); }

float GuiSliderHandler::ThumbSize() const
{
    GUIStyle* thumb = ThumbStyle();
    const float fixed = m_Horizontal ? thumb->get_fixedWidth() : thumb->get_fixedHeight();
    // A fixed size of 0 counts as unset, and the thumb then takes the sum of its padding along the
    // main axis.
    if (fixed != 0.0f)
        return fixed;
    RectOffset* padding = thumb->get_padding();
    return static_cast<float>(m_Horizontal ? padding->get_horizontal() : padding->get_vertical());
}

float GuiSliderHandler::PointerCoordinate() const { return m_Horizontal ? Pointer().x : Pointer().y; }

float GuiSliderHandler::PointerOffset() const
{
    return PointerCoordinate() - (m_Horizontal ? m_Position.x : m_Position.y);
}

float GuiSliderHandler::PageBound(const Rect& thumb) const
{
    // Made relative to the slider so that it can be compared with PointerOffset, whereas PageSide
    // compares absolute coordinates.
    return m_Horizontal ? thumb.x + thumb.width - m_Position.x : thumb.y + thumb.height - m_Position.y;
}

int32_t GuiSliderHandler::PageSide(const Rect& thumb) const
{
    return PointerCoordinate() > (m_Horizontal ? thumb.x : thumb.y) ? 1 : -1;
}

float GuiSliderHandler::PagedValue(const Rect& thumb) const
{
    const float sign = m_Start > m_End ? -1.0f : 1.0f;
    // On a reversed slider, moving forward along the axis lowers the value. With size 10 on 100 to
    // 0 the step is -9, so a pointer past the thumb takes 50 to 41.
    const float step = sign * m_Size * kPageShare;
    return Clamp(PointerOffset() > PageBound(thumb) ? m_CurrentValue + step : m_CurrentValue - step);
}

float GuiSliderHandler::ValueAtPointer(const Rect& thumb) const
{
    const float thumbExtent = m_Horizontal ? thumb.width : thumb.height;
    // Half the thumb and half the size come off to centre the thumb. On 0 to 100 with size 0, a
    // thumb of 10 and 2 pixels per unit, offset 105 gives 50. The result is not clamped.
    return m_Start + (PointerOffset() - thumbExtent * 0.5f) / PixelsPerUnit() - m_Size * 0.5f;
}

GUISliderDragState* GuiSliderHandler::DragState() const
{
    // The cache creates the object on first use. The cast holds because the type requested is the
    // type cast to.
    return static_cast<GUISliderDragState*>(
        GuiStateObjectCache::GetStateObject(ScriptCasts::TypeOf<GUISliderDragState>(), m_Id));
}

void GuiSliderHandler::BeginDrag(float value) const
{
    GUISliderDragState* state = DragState();
    // Stored relative to the slider's edge, as HandleDrag measures it, so a slider that moves
    // together with the pointer does not change its value.
    state->m_DragStartPos = PointerOffset();
    state->m_DragStartValue = value;
    state->m_IsDragging = true;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUISliderDragState, System::Object, FIELD(m_DragStartPos),
                    FIELD(m_DragStartValue), FIELD(m_IsDragging));
// Lists the fields in declaration order; of the methods, only Handle and the four event handlers
// are registered.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::GuiSliderHandler, FIELD(m_Position), FIELD(m_CurrentValue), FIELD(m_Size),
                     FIELD(m_Start), FIELD(m_End), FIELD(m_SliderStyle), FIELD(m_ThumbStyle), FIELD(m_Horizontal),
                     FIELD(m_Id), METHOD(Handle), METHOD(HandlePress), METHOD(HandleRelease), METHOD(HandleDrag),
                     METHOD(HandleRepaint));
