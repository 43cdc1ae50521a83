#include "Scripts/EngineApi/CanvasUI/events/MouseButtonFrame.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"

namespace OrvaneEngine::CanvasUI {

MouseButtonFrame* MouseButtonFrame::New() { return NewScriptObject<MouseButtonFrame>(); }

bool MouseButtonFrame::WentDownThisFrame() const
{
    return m_Transition == PressTransition::Pressed || m_Transition == PressTransition::PressedAndReleased;
}

bool MouseButtonFrame::WentUpThisFrame() const
{
    return m_Transition == PressTransition::Released || m_Transition == PressTransition::PressedAndReleased;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::PressTransition);
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::MouseButtonFrame, System::Object, PRIVATE_FIELD(m_Transition),
                    PRIVATE_FIELD(m_Record), METHOD(get_transition), METHOD(set_transition), METHOD(get_record),
                    METHOD(set_record), METHOD(WentDownThisFrame), METHOD(WentUpThisFrame));
