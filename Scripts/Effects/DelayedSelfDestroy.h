#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Effects {

// Destroys its game object delaySeconds after its start; with
// detachChildrenFirst the children are left behind as roots.
class DelayedSelfDestroy : public OrvaneEngine::ScriptBehaviour {
public:
    float delaySeconds = 1.0f;
    bool detachChildrenFirst = false;

    void Start();
    void DestroySelf();
    void Main() {}
};

}  // namespace Effects
