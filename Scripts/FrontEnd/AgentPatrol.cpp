/*
 * Moves an agent back and forth between the position it had at Start and a target. The outbound
 * flag picks the end that Goal returns; Update flips it on arrival and then sends the agent to the
 * new Goal.
 */
#include "Scripts/FrontEnd/AgentPatrol.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

void AgentPatrol::Start()
{
    agent = GetComponent<OrvaneEngine::NavMeshAgent>();
    home = get_transform()->get_position();
    outbound = true;
    if (agent != nullptr && target != nullptr)
        agent->SetDestination(Goal());
}

void AgentPatrol::Update()
{
    if (agent == nullptr || target == nullptr)
        return;
    // Measured to the target's present position, while the agent's destination is set only at
    // Start and on a turn.
    if (OrvaneEngine::Vector3::DistanceBetween(get_transform()->get_position(), Goal()) > arriveDistance)
        return;
    outbound = !outbound;
    agent->SetDestination(Goal());
}

OrvaneEngine::Vector3 AgentPatrol::Goal()
{
    return outbound ? target->get_position() : home;
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::AgentPatrol, OrvaneEngine::ScriptBehaviour, METHOD(Start), METHOD(Update),
                    FIELD(target), FIELD(arriveDistance), PRIVATE_FIELD(agent), PRIVATE_FIELD(home),
                    PRIVATE_FIELD(outbound));
