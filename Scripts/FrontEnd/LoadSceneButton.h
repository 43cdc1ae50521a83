#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Loads the race scene through the scene transition at once (the transition
// drops the call while a change runs).
class LoadSceneButton : public OrvaneEngine::ScriptBehaviour {
public:
    void Load();

    static void LoadRace();
};

}  // namespace FrontEnd
