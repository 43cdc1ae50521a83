#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Hands the race scene's route, start grid and start-finish object to the
// scene's race manager when it starts.
class RaceSceneReferences : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* route = nullptr;
    OrvaneEngine::GameObject* startGrid = nullptr;
    // Both the start point and the finish point of the race.
    OrvaneEngine::GameObject* startFinish = nullptr;

    // Writes the three into the race manager; nothing without one.
    void Start();
};

}  // namespace FrontEnd
