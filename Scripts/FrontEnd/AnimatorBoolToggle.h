#pragma once

#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Flips a bool of its animator on each true signal (a toggle's change, say).
class AnimatorBoolToggle : public OrvaneEngine::ScriptBehaviour {
public:
    // The animator's bool parameter.
    static constexpr const char* kBoolName = "On";

    // ---- Fields, in scene-data order ----
    bool state = true;
    OrvaneEngine::Animator* animator = nullptr;

    // On a true signal: state = !state, written to the animator (which must
    // be set: a null-reference error otherwise). A false one does nothing.
    void Flip(bool signal);
};

}  // namespace FrontEnd
