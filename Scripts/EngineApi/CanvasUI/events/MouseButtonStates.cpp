#include "Scripts/EngineApi/CanvasUI/events/MouseButtonStates.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonEntry.h"
#include "Scripts/EngineApi/CanvasUI/events/MouseButtonFrame.h"

namespace OrvaneEngine::CanvasUI {

MouseButtonStates* MouseButtonStates::New()
{
    auto* states = NewScriptObject<MouseButtonStates>();
    states->m_Entries = NewScriptObject<System::Collections::Generic::List<MouseButtonEntry*>>();
    return states;
}

bool MouseButtonStates::AnyWentDownThisFrame()
{
    for (int32_t i = 0; i < m_Entries->get_Count(); ++i)
        if ((*m_Entries)[i]->get_frame()->WentDownThisFrame())
            return true;
    return false;
}

bool MouseButtonStates::AnyWentUpThisFrame()
{
    for (int32_t i = 0; i < m_Entries->get_Count(); ++i)
        if ((*m_Entries)[i]->get_frame()->WentUpThisFrame())
            return true;
    return false;
}

MouseButtonEntry* MouseButtonStates::GetEntry(PointerButton button)
{
    for (int32_t i = 0; i < m_Entries->get_Count(); ++i)
        if ((*m_Entries)[i]->get_button() == button)
            return (*m_Entries)[i];
    MouseButtonEntry* entry = MouseButtonEntry::New(button, MouseButtonFrame::New());
    m_Entries->Add(entry);
    return entry;
}

void MouseButtonStates::SetEntry(PointerButton button, PressTransition transition, PointerEventInfo* record)
{
    MouseButtonFrame* frame = GetEntry(button)->get_frame();
    frame->set_transition(transition);
    frame->set_record(record);
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::MouseButtonStates, System::Object, PRIVATE_FIELD(m_Entries),
                    METHOD(AnyWentDownThisFrame), METHOD(AnyWentUpThisFrame), METHOD(GetEntry), METHOD(SetEntry));
