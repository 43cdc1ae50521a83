#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The change from one scene to another, kept across levels: puts its overlay
// up and loads the next scene in the background. One transition at a time.
class SceneTransition : public PersistentSingleton<SceneTransition> {
public:
    static constexpr const char* kObjectName = "SceneTransition";

    // ---- Settings ----
    // Put up (instantiated) at the start of every transition; none: no overlay.
    OrvaneEngine::GameObject* overlayPrefab = nullptr;

    // ---- State (not serialized) ----
    bool running = false;
    // The scene of the running transition.
    ScriptString* targetScene = nullptr;
    // The overlay of the running transition, or null.
    OrvaneEngine::GameObject* overlay = nullptr;

    // Starts the transition to the named scene; does nothing while one runs.
    // A null or empty name logs an error and starts nothing.
    void Begin(ScriptString* sceneName);

    // The transition is over: the overlay goes, the next one may start.
    void OnLevelWasLoaded(int32_t level);
};

}  // namespace FrontEnd
