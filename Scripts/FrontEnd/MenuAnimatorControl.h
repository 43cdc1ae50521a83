#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Animator.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"

namespace FrontEnd {

// Drives a menu element's animator by three triggers, and plays its tweens
// the way its object's button stands: back while the button is enabled,
// forward while it is disabled.
class MenuAnimatorControl : public OrvaneEngine::ScriptBehaviour {
public:
    // The animator's trigger parameters.
    static constexpr const char* kInTrigger = "In";
    static constexpr const char* kOutTrigger = "Out";
    static constexpr const char* kPulseTrigger = "Pulse";

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Animator* animator = nullptr;
    Array<Pelk::PelkTweener*>* tweens = nullptr;

    // Each sets its trigger; without an animator nothing happens.
    void TriggerIn();
    void TriggerOut();
    void TriggerPulse();
    // Nothing without tweens; otherwise needs a PelkButton on the object
    // (a null-reference error without one).
    void FollowButtonState();

private:
    void SetTrigger(const char* name);
};

}  // namespace FrontEnd
