#pragma once

#include <cstdint>
#include <string>

#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace FrontEnd {

// The front end's component of the race scene. Its mode tells the race
// whether it is under way (2), and its race root holds the spawned cars and
// the camera. The race runs at normal speed while the HUD panel is the UI
// manager's top panel; any panel or popup over it pauses the game (engine
// time scale 0) until it closes again; the results screen puts it in slow
// motion (mode 3, time scale 0.15 every frame) until the scene ends.
// Main thread only.
//
// A scene without a UI manager logs one error naming the object: the race
// then runs without pausing rather than raising every frame. A level with no
// record logs one error and leaves the banner's text as authored. Objects
// left unset are named in one error at start and skipped (without a HUD
// panel the race is never paused).
class TrackLevelConfig;

class RaceSceneController : public SceneSingleton<RaceSceneController> {
public:
    static constexpr int32_t kPaused = 0;
    static constexpr int32_t kRunning = 2;
    static constexpr int32_t kSlowMotion = 3;
    static constexpr float kSlowMotionScale = 0.15f;
    static constexpr const char* kNoUIManager = "RaceSceneController: the scene has no UI manager";
    static constexpr const char* kUnsetObjects = "RaceSceneController: not set in the scene:";
    static constexpr const char* kNoLevel = "RaceSceneController: the track setup has no record of level";

    using Callback = OrvaneEngine::EventAction<>;

    // The race HUD: the UI manager's base panel from the start.
    OrvaneEngine::GameObject* hudPanel = nullptr;
    // The parent of the player's car, the cars and the camera; on at start,
    // off after Cleanup.
    OrvaneEngine::GameObject* raceRoot = nullptr;
    OrvaneEngine::GameObject* startObject = nullptr;
    // Carries a UILabel and a tween; announces the race kind at start.
    OrvaneEngine::GameObject* raceTypeBanner = nullptr;
    // Pushed over screen 0 by GoToScreen0WithMenu.
    OrvaneEngine::GameObject* menuPopup = nullptr;
    // 0 paused, 2 running, 3 slow motion.
    int32_t mode = kPaused;

    // Empty completions handed to the UI manager's switches, made once.
    static Callback* s_DoneScreen2;
    static Callback* s_DoneScreen0WithMenu;
    static Callback* s_DoneScreen0WithMenuToo;
    static Callback* s_DoneScreen0;

    // Own children off, the loading overlay asked away, the HUD made the
    // base panel, race root and start object on, running at time scale 1,
    // then the banner set by the current level's kind (0, 1, 2; another
    // keeps its authored text) and played from its start.
    void Start();
    // Pauses while another panel covers the HUD, runs again once it is back
    // on top; in slow motion keeps the time scale at 0.15.
    void Update();
    void Resume();
    // Tracks off, race root off when set, coroutines stopped.
    void Cleanup();

    // The scene's record of the saved level (group * 4 + race), or null when
    // the scene has no track setup or no record at that index.
    static TrackLevelConfig* CurrentLevel();

    // Button targets.
    void GoToScreen2();
    void GoToScreen0WithMenu();
    void GoToScreen0WithMenuAgain();
    void GoToScreen0();

private:
    ORVANE_SCRIPT_ACCESS;

    void Run(int32_t newMode, float timeScale);
    void ShowBanner();
    void SwitchTo(int32_t screen, OrvaneEngine::GameObject* panel, Callback*& done);
    // Logs kNoUIManager with the object's name, once.
    void ReportMissingManager();
    // One error naming the scene objects left unset, when there are any.
    void ReportUnsetObjects();
    // Logs what with the object's name.
    void ReportError(const std::string& what);
    bool missingManagerLogged = false;
};

}  // namespace FrontEnd
