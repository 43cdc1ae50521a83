#include "Scripts/EngineApi/GuiSliderHandler.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"

namespace OrvaneEngine {

namespace {

constexpr int32_t kIgnoreEventType = 11;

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

// The thumb's pressing, dragging and drawing come with the GUI controls;
// until then each handling leaves the value as it is.
float GuiSliderHandler::HandlePress() { return m_CurrentValue; }
float GuiSliderHandler::HandleRelease() { return m_CurrentValue; }
float GuiSliderHandler::HandleDrag() { return m_CurrentValue; }
float GuiSliderHandler::HandleRepaint() { return m_CurrentValue; }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::GuiSliderHandler, FIELD(m_Position), FIELD(m_CurrentValue), FIELD(m_Size),
                     FIELD(m_Start), FIELD(m_End), FIELD(m_SliderStyle), FIELD(m_ThumbStyle), FIELD(m_Horizontal),
                     FIELD(m_Id), METHOD(Handle));
