/*
 * Sends an agent's destination to the engine in two steps: SetDestination takes the point by
 * value, and the INTERNAL_CALL form passes its address.
 */
#include "Scripts/EngineApi/NavMeshAgent.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

bool NavMeshAgent::SetDestination(Vector3 target)
{
    // Points at this function's own parameter, which lives until the call returns.
    return INTERNAL_CALL_SetDestination(&target);
}

bool NavMeshAgent::INTERNAL_CALL_SetDestination(Vector3* target)
{
    static ScriptCallable<bool(NavMeshAgent*, Vector3*)> call(
        "OrvaneEngine.NavMeshAgent::INTERNAL_CALL_SetDestination(OrvaneEngine.Vector3&)");
    return call(this, target);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::NavMeshAgent, OrvaneEngine::Behaviour, METHOD(SetDestination),
                    METHOD(INTERNAL_CALL_SetDestination));
