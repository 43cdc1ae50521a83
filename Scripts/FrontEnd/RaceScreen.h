#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace Pelk {
class PelkWidget;
class UILabel;
}  // namespace Pelk

namespace FrontEnd {

class TrackLevelConfig;

// The head-up display of the race scene. Every frame it copies the race
// manager's position, racers, lap, race and lap times and the player car's
// speed into its labels; the race manager drives its countdown digits, its
// indicator and the results panel through it. In a timed run the race timer
// counts down to the next star limit, coloured by the stars still reachable,
// and the results open once the last limit has passed.
//
// A label, widget or object left unset in the scene, a level index without
// a record and a time that is not a number each log one error naming this
// object (once per fault); the rest of the display goes on. A label's text
// is only replaced when its number changes, so a frame that changes no
// number allocates nothing.
class RaceScreen : public SceneSingleton<RaceScreen> {
public:
    using Color = OrvaneEngine::Color;
    using Objects = Array<OrvaneEngine::GameObject*>;
    using Widgets = Array<Pelk::PelkWidget*>;

    static constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr Color kAmber{210.0f / 255.0f, 169.0f / 255.0f, 0.0f, 1.0f};
    // The level record's kind of a timed run.
    static constexpr int32_t kTimedLevel = 2;
    // timerState after Setup.
    static constexpr int32_t kTimerIdle = 4;

    // Scene settings. countdownDigits[v - 1] stands for the value v.
    Objects* countdownDigits = nullptr;
    // Shown from Setup until the countdown ends.
    OrvaneEngine::GameObject* countdownPanel = nullptr;
    Pelk::UILabel* positionLabel = nullptr;
    // The racer count, or the racers still in an elimination race.
    Pelk::UILabel* racersLabel = nullptr;
    Pelk::UILabel* lapLabel = nullptr;
    Pelk::UILabel* lapsLabel = nullptr;
    Pelk::UILabel* timerMinutes = nullptr;
    Pelk::UILabel* timerSeconds = nullptr;
    Pelk::UILabel* timerHundredths = nullptr;
    // Further widgets of the race timer; they take its colour.
    Widgets* timerExtras = nullptr;
    Pelk::UILabel* lapMinutes = nullptr;
    Pelk::UILabel* lapSeconds = nullptr;
    Pelk::UILabel* lapHundredths = nullptr;
    Widgets* lapExtras = nullptr;
    Pelk::UILabel* speedLabel = nullptr;
    // Switched by SetIndicator.
    OrvaneEngine::GameObject* indicator = nullptr;
    // Pushed on the UI manager by ShowResults.
    OrvaneEngine::GameObject* resultsPanel = nullptr;
    // Written by the race manager before each ShowCountdown.
    int32_t countdownValue = 0;
    // 4 after Setup; in a timed run 3, 2, 1 for the band of the running
    // time and 0 once the last limit has passed. Never goes back.
    int32_t timerState = 0;

    // ---- State (not serialized) ----
    // The record of the level raced, found by Setup (null: none).
    TrackLevelConfig* level = nullptr;
    // The faults already reported, one bit each.
    uint32_t reported = 0;
    // The numbers the labels show (-1: none yet), so an unchanged number
    // leaves its label alone.
    int32_t positionShown = -1;
    int32_t racersShown = -1;
    int32_t lapShown = -1;
    int32_t lapsShown = -1;
    int32_t timerShown[3] = {-1, -1, -1};
    int32_t lapTimerShown[3] = {-1, -1, -1};
    int32_t speedShown = -1;

    // Engine messages.
    void Start() { Setup(); }
    void Update() { Refresh(); }

    // Timer white (green in a timed run, with the lap timer grey), the
    // countdown panel on and its digits off, the position and racer labels
    // grey with a placeholder in a timed run, white otherwise.
    void Setup();
    // Copies the race manager's state into the labels.
    void Refresh();
    // The race's laps; then for countdownValue v: above 4 nothing, below 1
    // the panel and every digit off, otherwise digit v - 1 on.
    void ShowCountdown();
    void SetIndicator(bool shown);
    void ShowResults();
    // Minutes, seconds and hundredths of max(seconds, 0) on the race timer
    // (lap timer) labels.
    void ShowRaceTime(float seconds);
    void ShowLapTime(float seconds);
    // The seconds left to the next star limit of the level, entering a band
    // recolouring the timer and, past the last one, opening the results.
    void ShowTimeToBeat(float seconds);
    void SetTimerColour(Color colour);
};

}  // namespace FrontEnd
