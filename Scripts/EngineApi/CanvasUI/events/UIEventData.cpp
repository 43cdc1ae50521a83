#include "Scripts/EngineApi/CanvasUI/events/UIEventData.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine::CanvasUI {

UIEventData* UIEventData::New(EventSystem* owner)
{
    auto* record = NewScriptObject<UIEventData>();
    record->SetOwner(owner);
    return record;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::UIEventData, System::Object,
                    PRIVATE_FIELD(m_Consumed), METHOD(ClearConsumed), METHOD(Consume), METHOD(get_consumed));
