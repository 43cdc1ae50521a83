#pragma once

#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// An agent that walks the scene's navigation mesh with the crowd.
class NavMeshAgent : public Behaviour {
public:
    // Plans a path to the point and walks it; false (the old path kept) when
    // the agent is not placed on a mesh or no polygon is near the point.
    bool SetDestination(Vector3 target);

    // ---- Engine call ----
    bool INTERNAL_CALL_SetDestination(Vector3* target);
};

}  // namespace OrvaneEngine
