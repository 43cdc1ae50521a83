/*
 * Turns an event's saved listeners into runtime ones. Each entry must pass IsUsable before
 * BuildRuntimeCall is tried, and only a non-null result is added, so the call list can gain fewer
 * entries than the group holds.
 */
#include "Scripts/EngineApi/StoredCallGroup.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CallList.h"
#include "Scripts/EngineApi/StoredCall.h"

namespace OrvaneEngine {

StoredCallGroup::StoredCallGroup() : m_Calls(NewScriptObject<System::Collections::Generic::List<StoredCall*>>()) {}

void StoredCallGroup::RegisterInto(CallList* calls, ScriptEventBase* event)
{
    // Zero for a null list, so the loop then never indexes m_Calls.
    const int32_t count = get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        StoredCall* call = (*m_Calls)[i];
        if (call == nullptr || !call->IsUsable())
            continue;
        if (CallBase* listener = call->BuildRuntimeCall(event))
            calls->AddStoredCall(listener);
    }
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::StoredCallGroup, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    PRIVATE_FIELD(m_Calls, OrvaneEngine::SerializeField,
                                  ATTRIBUTE(OrvaneEngine::Serialization::FormerlySerializedAsAttribute, "m_Listeners")));
