// The script-callable function behind the script-side NavMeshAgent: its destination.
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/navigation/NavMeshAgent.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"

// Turns a script's wrapper into the engine's NavMeshAgent and passes the destination on, handing
// the agent's own answer back to the script.
template <>
struct ScriptBindingClassID<NavMeshAgent> {
    static constexpr ClassID value = ClassIDs::NavMeshAgent;
};

namespace {

bool NavMeshAgent_INTERNAL_CALL_SetDestination(ScriptObject* self, const Vector3f* target)
{
    // target must not be null, as it is dereferenced here; only self goes through a checked
    // lookup.
    return ScriptWrapperToObjectChecked<NavMeshAgent>(self)->SetDestination(*target);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.NavMeshAgent::INTERNAL_CALL_SetDestination",
                       &NavMeshAgent_INTERNAL_CALL_SetDestination);
