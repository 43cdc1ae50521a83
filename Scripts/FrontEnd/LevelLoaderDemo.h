#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// The demo's start-up script: survives level loads, logs every frame with the
// level it is in, and from the first level loads the "Menu" level in the
// background, logging when the load has finished.
class LevelLoaderDemo : public OrvaneEngine::ScriptBehaviour {
public:
    void Awake();
    OrvaneEngine::IEnumerator Start();
    void Update();
};

}  // namespace FrontEnd
