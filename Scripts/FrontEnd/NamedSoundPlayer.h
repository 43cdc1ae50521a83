#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Plays and stops one audio item of the controller by name.
class NamedSoundPlayer : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr float kStopFadeOut = 0.4f;

    ScriptString* audioId = nullptr;

    // Nothing when audioId is null or empty.
    void Play();
    // Fades it out over kStopFadeOut; nothing when audioId is null or empty.
    void Stop();
};

}  // namespace FrontEnd
