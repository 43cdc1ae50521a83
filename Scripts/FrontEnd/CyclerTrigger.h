#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

class SpriteFrameAnimator;

// Runs the SpriteFrameAnimator of its object forward, then backward on the
// next trigger, and so on; a trigger while a run is going is ignored.
class CyclerTrigger : public OrvaneEngine::ScriptBehaviour {
public:
    // ---- Fields, in scene-data order ----
    bool forward = true;
    SpriteFrameAnimator* cycler = nullptr;
    bool busy = false;

    // Takes the animator and makes this object receive its end message.
    void Start();
    // On a true signal while idle: plays the animator in the current
    // direction and flips it.
    void Trigger(bool signal);
    // The animator's end message.
    void OnCycleDone();
};

}  // namespace FrontEnd
