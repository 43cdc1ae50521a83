#pragma once

#include "Scripts/EngineApi/NavMeshAgent.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// Walks the navigation agent on its game object to the target and back to
// where it started, again and again: each time it comes within
// `arriveDistance` of one end it sets out for the other.
class AgentPatrol : public OrvaneEngine::ScriptBehaviour {
public:
    void Start();
    void Update();

    OrvaneEngine::Transform* target = nullptr;
    float arriveDistance = 0.6f;

    OrvaneEngine::NavMeshAgent* agent = nullptr;
    OrvaneEngine::Vector3 home;
    // True while walking to the target, false while walking home.
    bool outbound = true;

private:
    OrvaneEngine::Vector3 Goal();
};

}  // namespace FrontEnd
