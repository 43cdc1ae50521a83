#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace Pelk {
class UICamera;
}

namespace FrontEnd {

class LoadingOverlay;
class MarkerBehaviour;

// The menu interface of a scene: one active screen out of `screens`,
// switched behind the loading overlay, and within it a stack of panels whose
// top is on show (the bottom is the screen's base panel). While a panel or
// the overlay animates away what the player sees, the input of the toolkit's
// event camera is off. The sequencing runs on tween completions; main thread
// only.
//
// Faults kept out: Back with fewer than two panels and BackToBase without a
// base panel log an error and change nothing; the end of the overlay's
// play-out turns input on again (a dropped second switch leaves it off).
class GameUIManager : public SceneSingleton<GameUIManager> {
public:
    using Callback = OrvaneEngine::EventAction<>;
    using PanelList = System::Collections::Generic::List<OrvaneEngine::GameObject*>;

    static constexpr const char* kBackWithoutPanel = "GameUIManager: Back needs two panels on the stack";
    static constexpr const char* kBackWithoutBase = "GameUIManager: BackToBase needs a base panel";

    // Pushed by the garage when the player has too few coins.
    OrvaneEngine::GameObject* coinsShortPanel = nullptr;
    LoadingOverlay* loadingOverlay = nullptr;
    int32_t startScreen = 0;
    Array<OrvaneEngine::GameObject*>* screens = nullptr;

    // ---- State (not serialized) ----
    // A switch runs: the overlay was asked to show and has not hidden yet.
    bool switching = false;
    // Off at start and after every switch; the new screen turns it on when ready.
    MarkerBehaviour* screenReadyBehaviour = nullptr;
    int32_t currentScreen = 0;
    int32_t topIndex = 0;
    PanelList* panelStack = nullptr;
    // Pushed once the next base panel is set.
    OrvaneEngine::GameObject* pendingPanel = nullptr;
    Pelk::UICamera* uiCamera = nullptr;

    GameUIManager();

    // The UICamera of the camera rendering this object's layer (none: a
    // null-reference error), the screen-ready flag off, the start screen the
    // only active one.
    void Start();

    // To screen index behind the loading overlay; panelAfter (may be null)
    // is pushed over the new screen's base panel; onDone runs right after the
    // swap. During a switch a second one only stores its panel and turns
    // input off.
    void SwitchScreen(int32_t index, OrvaneEngine::GameObject* panelAfter, Callback* onDone);
    // Asks the overlay to hide while a switch runs; nothing otherwise.
    void HideLoadingOverlay();
    void SetBasePanel(OrvaneEngine::GameObject* panel);
    void PushPanel(OrvaneEngine::GameObject* panel);
    void ReplacePanels(OrvaneEngine::GameObject* panel, Callback* onDone);
    void Back();
    void BackToBase();
    bool IsTopPanel(OrvaneEngine::GameObject* panel);
    void SetInputEnabled(bool enabled);
    void OnLoadingOverlayHidden();

    // Tween completions of the operations above.
    void FinishBack(OrvaneEngine::GameObject* finished);
    void FinishBackToBase(OrvaneEngine::GameObject* finished);

private:
    ORVANE_SCRIPT_ACCESS;
    friend class GameUIManagerSteps;

    OrvaneEngine::GameObject* Top();
    OrvaneEngine::GameObject* ScreenAt(int32_t index);
    void SwapScreens(int32_t index, Callback* onDone);
    void PushNow(OrvaneEngine::GameObject* panel);
    void ReplaceNow(OrvaneEngine::GameObject* panel, Callback* onDone);
    void ResetStack(OrvaneEngine::GameObject* panel);
    // Input off, the top played out, then the named completion.
    void PlayTopOut(const char* finish);
    // Input on, the top off, the entries first to top dropped, the new top
    // played in.
    void CloseTopDownTo(int32_t first);
    // Drops the entries first to last of the stack.
    void RemoveFrom(int32_t first, int32_t last);
};

}  // namespace FrontEnd
