/*
 * Creates navigation event records for the script runtime: New allocates the object, runs its
 * default constructor and only then sets the owner, and the macros at the end register the class
 * and its direction enum for reflection.
 */
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine::CanvasUI {

MoveEventInfo* MoveEventInfo::New(EventSystem* owner)
{
    auto* record = NewScriptObject<MoveEventInfo>();
    ScriptRuntime::Get().RunDefaultConstructor(record);
    record->SetOwner(owner);
    return record;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_ENUM(OrvaneEngine::CanvasUI::NavigationDirection);
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::MoveEventInfo, OrvaneEngine::CanvasUI::UIEventData,
                    PRIVATE_FIELD(m_MoveAmount), PRIVATE_FIELD(m_Direction), METHOD(get_moveAmount),
                    METHOD(set_moveAmount), METHOD(get_direction), METHOD(set_direction));
