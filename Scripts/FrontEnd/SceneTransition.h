#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

class SceneLoadOverlay;

// Every change of scene, one at a time, kept across levels: each change
// instantiates a fresh scene-load overlay from overlayPrefab, which covers
// the change, loads the scene and ends the change (FinishTransition). A
// change asked for while one runs is dropped. A change whose overlay is gone
// before it ended it (say, moved under an object of the level it unloaded)
// can never end: the next change asked for ends it with a warning and starts.
// A change whose scene cannot be loaded ends with onFailed instead of
// onLoaded, so that the screen that asked for it can take the player back.
// Main thread only.
class SceneTransition : public PersistentSingleton<SceneTransition> {
public:
    using Callback = OrvaneEngine::EventAction<>;

    static constexpr const char* kOverlayLost =
        "SceneTransition: the scene change under way lost its overlay; it is ended";

    // A game object whose root carries a SceneLoadOverlay; set by the scene
    // that first makes the singleton.
    OrvaneEngine::Object* overlayPrefab = nullptr;

    // ---- State (not serialized) ----
    // The overlay of the change under way, or null.
    SceneLoadOverlay* overlay = nullptr;
    bool busy = false;
    // Runs once when the change under way completes, then is cleared.
    Callback* onLoaded = nullptr;
    // Runs once when the change under way finds no scene to load, then is
    // cleared; a completed change clears it unrun.
    Callback* onFailed = nullptr;

    // Starts a change to the named scene; nothing while one runs (one whose
    // overlay is gone no longer runs). A clone that is no game object raises
    // an invalid-cast error, a missing prefab or overlay component a
    // null-reference error; either way no change runs and the next one may
    // start.
    void LoadScene(ScriptString* sceneName);
    // busy cleared, onFailed cleared, then onLoaded run and cleared.
    void FinishTransition();
    // busy cleared, onLoaded cleared, then onFailed run and cleared.
    void FailTransition();
    void RunPendingCallback();
};

}  // namespace FrontEnd
