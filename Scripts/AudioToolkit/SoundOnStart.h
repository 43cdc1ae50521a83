#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace AudioToolkit {

// Plays the audio ID at the component's position, attached to it, when the
// component starts (nothing for a null or empty ID).
class SoundOnStart : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* audioId = nullptr;

    void Start();
};

}  // namespace AudioToolkit
