#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Rect.h"

namespace OrvaneEngine {

// One slider call of the immediate-mode GUI: the slider's rectangle, its
// value and range, its track and thumb styles, its direction and its control
// id. Handle runs the slider for the current GUI event and gives the new
// value; the caller stores it. Main thread.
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
    float HandlePress();
    float HandleRelease();
    float HandleDrag();
    float HandleRepaint();
};

}  // namespace OrvaneEngine
