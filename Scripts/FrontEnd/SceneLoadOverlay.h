#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class UILabel;
}

namespace OrvaneEngine {
class Coroutine;
}

namespace FrontEnd {

// The cover of a change of scene, made by the scene transition for one
// change: plays its backdrop in, then its content, loads the scene in the
// background while the label cycles through four texts every 0.15 s, plays
// its panels out, destroys itself and ends the transition. Its object
// survives the level load it performs. Panels are used without a null test.
// A scene the player cannot load (LoadLevelAsync answers null) is logged,
// the overlay destroyed and the transition ended as failed. Main thread only.
class SceneLoadOverlay : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kLoadingTexts[4] = {"Loading", "Loading.", "Loading..", "Loading..."};
    static constexpr const char* kNoScene = "SceneLoadOverlay: no scene named";
    static constexpr float kWaitBeforeLoad = 0.5f;
    static constexpr float kWaitAfterLoad = 0.1f;
    static constexpr float kWaitAfterPlayOut = 0.8f;
    static constexpr float kDotInterval = 0.15f;

    OrvaneEngine::GameObject* backdrop = nullptr;
    OrvaneEngine::GameObject* contentPanel = nullptr;
    OrvaneEngine::GameObject* extraPanel = nullptr;
    ScriptString* sceneName = nullptr;
    bool panelsShown = false;
    Pelk::UILabel* loadingLabel = nullptr;
    // Which loading text comes next, 0 to 3.
    int32_t dotStep = 0;

    void Awake();
    void BeginLoad(ScriptString* name);
    void OnBackdropShown(OrvaneEngine::GameObject* shown);
    void OnLoaded();
    OrvaneEngine::IEnumerator LoadRoutine();
    OrvaneEngine::IEnumerator DotsRoutine();

private:
    ORVANE_SCRIPT_ACCESS;

    OrvaneEngine::Coroutine* dots = nullptr;
    // The background load, held where the collector sees it (a coroutine's
    // locals are not traced).
    OrvaneEngine::AsyncOperation* loadOperation = nullptr;
};

}  // namespace FrontEnd
