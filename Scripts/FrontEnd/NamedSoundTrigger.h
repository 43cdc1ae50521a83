#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Plays an audio item of the controller when its object is clicked.
class NamedSoundTrigger : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kDefaultItem = "ButtonClick";

    // Set to kDefaultItem when made.
    ScriptString* audioId = nullptr;
    bool suppressed = false;

    NamedSoundTrigger();

    // Plays audioId when enabled, not suppressed and an audio controller
    // exists (the click of the object's UI control).
    void OnClick();
    // Nothing.
    void Start() {}
};

}  // namespace FrontEnd
