/*
 * Starts an asynchronous level load as a coroutine and logs once it resumes.
 */
#include "Scripts/Racing/UI/LevelLoadRoutine.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

OrvaneEngine::IEnumerator LevelLoadRoutine::LoadLevel(ScriptString* levelName)
{
    co_yield OrvaneEngine::Application::LoadLevelAsync(levelName);
    // Runs only after the yielded load operation lets the coroutine continue.
    LogMessage(kLoaded);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::LevelLoadRoutine, OrvaneEngine::ScriptBehaviour, METHOD(LoadLevel));
