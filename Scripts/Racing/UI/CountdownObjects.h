#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

class RaceManager;

// Shows the race countdown with scene objects: at 3, 2 and 1 the objects of
// those numbers come on one after another (the earlier ones stay on), at 0
// the three go off and the "go" object comes on. Main thread only.
//
// Errors: a missing race manager object or a missing one of the four objects
// raises "System"."NullReferenceException" from the message that needs it.
class CountdownObjects : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Settings (all required) ----
    OrvaneEngine::GameObject* countThreeObject = nullptr;
    OrvaneEngine::GameObject* countTwoObject = nullptr;
    OrvaneEngine::GameObject* countOneObject = nullptr;
    OrvaneEngine::GameObject* countGoObject = nullptr;

    // ---- State (not serialized) ----
    RaceManager* raceManager = nullptr;

    // Takes the race manager (found by its object's name), switches the four
    // objects off.
    void Start();
    void Update();
};

}  // namespace Racing
