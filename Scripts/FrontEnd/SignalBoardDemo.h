#pragma once

#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// The race's signal board: sets the trigger "Switch" of the animator on its
// game object once every second, raising the board when it is down and
// lowering it when it is up.
class SignalBoardDemo : public OrvaneEngine::ScriptBehaviour {
public:
    void Start();
    void Update();

    OrvaneEngine::Animator* animator = nullptr;
    // The whole seconds of play already switched for.
    int seconds = 0;
};

}  // namespace FrontEnd
