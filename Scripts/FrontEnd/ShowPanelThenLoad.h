#pragma once

#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/FrontEnd/PanelTweenHelper.h"

namespace FrontEnd {

// The loading step of the menu: Show plays the panel's show tweens from
// their start and, once the first has finished, loads the race scene through
// the scene transition. When the race scene cannot be loaded, the menu scene
// is loaded again: the player is back at the main menu, every screen of it
// ready to start once more. An unset panel raises a null-reference error.
class ShowPanelThenLoad : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* panel = nullptr;

    // One completion for every instance, made on first use: loads the race
    // scene whichever panel finished.
    static PanelTweenHelper::CompletionHandler* s_LoadRace;
    // The transition's failure callback of that load, made on first use.
    static OrvaneEngine::EventAction<>* s_ReturnToMenu;

    void Show();

    static void LoadRace(OrvaneEngine::GameObject* finished);
    static void ReturnToMenu();
};

}  // namespace FrontEnd
