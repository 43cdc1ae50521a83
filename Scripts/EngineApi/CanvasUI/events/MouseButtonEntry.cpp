#include "Scripts/EngineApi/CanvasUI/events/MouseButtonEntry.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonFrame.h"

namespace OrvaneEngine::CanvasUI {

MouseButtonEntry* MouseButtonEntry::New(PointerButton button, MouseButtonFrame* frame)
{
    auto* entry = NewScriptObject<MouseButtonEntry>();
    entry->m_Button = button;
    entry->m_Frame = frame;
    return entry;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::MouseButtonEntry, System::Object, PRIVATE_FIELD(m_Button),
                    PRIVATE_FIELD(m_Frame), METHOD(get_button), METHOD(set_button), METHOD(get_frame),
                    METHOD(set_frame));
