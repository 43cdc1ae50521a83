/*
 * Makes base event records tied to their event system and registers the type for scripts.
 */
#include "Scripts/EngineApi/CanvasUI/events/UIEventData.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/EventSystem.h"
#include "Scripts/EngineApi/CanvasUI/events/InputModuleBase.h"
#include "Scripts/EngineApi/GameObject.h"

namespace OrvaneEngine::CanvasUI {

UIEventData* UIEventData::New(EventSystem* owner)
{
    // The field initializers leave a new record unconsumed and without an owner, so the owner is
    // the one thing left to store.
    auto* record = NewScriptObject<UIEventData>();
    record->SetOwner(owner);
    return record;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::UIEventData, System::Object, PRIVATE_FIELD(m_Owner),
                    PRIVATE_FIELD(m_Consumed), METHOD(ClearConsumed), METHOD(Consume), METHOD(get_consumed),
                    METHOD(get_activeInputModule), METHOD(get_selection), METHOD(set_selection));
