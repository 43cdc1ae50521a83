#pragma once

#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

// Loads a level in the background: the coroutine's first step starts the
// load and waits on it, the next logs kLoaded and ends. It cannot be
// rewound (Reset raises "System"."NotSupportedException"). Main thread only.
class LevelLoadRoutine : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kLoaded = "Level loaded";

    OrvaneEngine::IEnumerator LoadLevel(ScriptString* levelName);
};

}  // namespace Racing
