#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Rect.h"

namespace OrvaneEngine {

class GUIStyle;

// What a slider keeps between GUI passes, one per control id (the GUI
// utility's state objects): where the pointer was along the main axis and
// the value when the drag began, and whether a drag is on.
class GUISliderDragState : public ScriptObject {
public:
    float m_DragStartPos = 0.0f;
    float m_DragStartValue = 0.0f;
    bool m_IsDragging = false;
};

// One slider or scroll-bar call of the immediate-mode GUI: the slider's
// rectangle, its value and range, the thumb's extent in value units (0 for a
// slider), its track and thumb styles, its direction and its control id.
// Handle runs it for the current GUI event and gives the new value; the
// caller stores it. A start above the end makes a reversed slider. Control
// ids must be stable from pass to pass: the drag state is found by id.
// Main thread.
struct GuiSliderHandler {
    // What the current event means to the slider.
    enum class Action { kNone, kPress, kRelease, kDrag, kRepaint };

    GuiSliderHandler() = default;
    GuiSliderHandler(Rect position, float currentValue, float size, float start, float end, ScriptObject* sliderStyle,
                     ScriptObject* thumbStyle, bool horizontal, int32_t id);

    // The current value with either style null; otherwise the press, release,
    // drag or repaint handling for the current event's type as this control
    // sees it, the current value for any other event or without a current
    // event.
    float Handle();

    // Mouse down (0) presses, mouse up (1) releases, mouse drag (3) drags,
    // repaint (7) repaints; every other type does nothing.
    static Action ActionForEventType(int32_t type);

    // A press inside the rectangle makes the control hot and uses the event.
    // On the thumb it begins a drag and keeps the value; on the track a
    // scroll bar pages by 90 % of its size towards the pointer (and again
    // from the repaints while held, after 250 ms, then every 30 ms), a
    // slider jumps so that the thumb's centre is under the pointer and
    // begins a drag there. An empty slider (start = end) ignores presses.
    float HandlePress();
    // Ends the capture when the control holds it (the event is used then).
    float HandleRelease();
    // While this control is hot and dragging: the value the pointer has
    // moved the thumb to, clamped; the event is used.
    float HandleDrag();
    // Draws the track and the thumb, then, while a track press is held,
    // pages once the interval is up; paging stops once the thumb reaches
    // the pointer.
    float HandleRepaint();

    // The lowest and highest value the slider takes (the thumb's extent off
    // the top), and v limited to them.
    float Clamp(float value) const;
    // Pixels of the main axis per value unit; negative when reversed.
    float PixelsPerUnit() const;
    // The thumb at the clamped current value, in GUI coordinates.
    Rect ThumbRect() const;

    Rect m_Position;
    float m_CurrentValue = 0.0f;
    float m_Size = 0.0f;
    float m_Start = 0.0f;
    float m_End = 0.0f;
    ScriptObject* m_SliderStyle = nullptr;
    ScriptObject* m_ThumbStyle = nullptr;
    bool m_Horizontal = false;
    int32_t m_Id = 0;

private:
    GUIStyle* SliderStyle() const;
    GUIStyle* ThumbStyle() const;
    bool IsEmpty() const { return m_Start == m_End; }
    bool PagingAllowed() const { return m_Size != 0.0f; }
    float ThumbSize() const;
    // The pointer's position along the main axis: absolute, and from the
    // rectangle's leading edge.
    float PointerCoordinate() const;
    float PointerOffset() const;
    // The thumb's trailing edge from the rectangle's leading edge.
    float PageBound(const Rect& thumb) const;
    // 1 when the pointer is beyond the thumb's leading edge, else -1.
    int32_t PageSide(const Rect& thumb) const;
    // The current value stepped a page towards the pointer, clamped.
    float PagedValue(const Rect& thumb) const;
    float ValueAtPointer(const Rect& thumb) const;
    GUISliderDragState* DragState() const;
    void BeginDrag(float value) const;
};

}  // namespace OrvaneEngine
