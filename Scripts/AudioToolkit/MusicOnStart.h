#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace AudioToolkit {

// Starts the audio ID as music when the component starts (nothing for a
// null or empty ID).
class MusicOnStart : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* audioId = nullptr;

    void Start();
};

}  // namespace AudioToolkit
