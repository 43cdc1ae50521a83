#pragma once

#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// The cover of a change of screen inside a scene: Show plays the backdrop,
// then the content in and runs the caller's callback; Hide plays the content
// out at once and the backdrop 0.7 s later, then tells the scene's UI
// manager and deactivates its own object. Panels are used without a null
// test: a missing one raises a null-reference error. Main thread only.
class LoadingOverlay : public OrvaneEngine::ScriptBehaviour {
public:
    using Callback = OrvaneEngine::EventAction<>;

    // The delay of the backdrop's play-out after the content's.
    static constexpr float kBackdropHideDelay = 0.7f;

    OrvaneEngine::GameObject* backdrop = nullptr;
    OrvaneEngine::GameObject* contentPanel = nullptr;

    // callback runs when both panels have played in; a null one raises a
    // null-reference error then.
    void Show(Callback* callback);
    void Hide();
    // The end of the backdrop's play-out.
    void OnHidden();
    // OnHidden as the backdrop's tween completion.
    void OnHiddenAfter(OrvaneEngine::GameObject* finished);
    void Start() {}
};

}  // namespace FrontEnd
