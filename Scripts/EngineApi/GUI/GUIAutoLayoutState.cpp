/*
 * Makes, restarts and shares the parts of a layout. Reset puts new groups and a new list in place
 * instead of emptying the old ones, so a state that took the old parts through CopyFrom keeps them
 * until it copies again.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayoutState.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GUIAutoLayoutState* GUIAutoLayoutState::New()
{
    GUIAutoLayoutState* state = NewScriptObject<GUIAutoLayoutState>();
    state->Reset();
    return state;
}

void GUIAutoLayoutState::Reset()
{
    m_TopLevel = GUIAutoLayoutGroup::New();
    m_LayoutGroups = NewScriptObject<System::Collections::Generic::List<GUIAutoLayoutGroup*>>();
    m_LayoutGroups->Add(m_TopLevel);
    m_FreeAreas = GUIAutoLayoutGroup::New();
}

void GUIAutoLayoutState::CopyFrom(const GUIAutoLayoutState* other)
{
    m_TopLevel = other->m_TopLevel;
    m_LayoutGroups = other->m_LayoutGroups;
    m_FreeAreas = other->m_FreeAreas;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutState, System::Object, PRIVATE_FIELD(m_TopLevel),
                    PRIVATE_FIELD(m_LayoutGroups), PRIVATE_FIELD(m_FreeAreas));
