#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Behaviour.h"

namespace OrvaneEngine {

// Plays an animator controller on its game object's hierarchy.
class Animator : public Behaviour {
public:
    // Sets the controller's trigger parameter of that name until a
    // transition consumes it; an unknown name or one of another type is
    // refused with a warning naming it.
    void SetTrigger(ScriptString* name);
};

}  // namespace OrvaneEngine
