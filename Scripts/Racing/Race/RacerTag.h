#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// A racer's name plate: turned every frame to the race camera's viewing
// direction, so that its text stays readable and parallel to the screen.
class RacerTag : public OrvaneEngine::ScriptBehaviour {
public:
    // The object whose orientation the tag copies: the race camera's, found
    // by name at start. Without it the tag keeps its rotation.
    OrvaneEngine::GameObject* viewTarget = nullptr;

    void Start();
    void Update();
};

}  // namespace Racing
