#pragma once

#include <cstdint>

#include "Scripts/FrontEnd/SceneSingleton.h"

namespace FrontEnd {

// The in-race screen as the race writes it: the countdown, two time
// displays, the wrong-way panel and the results. Its displays are kept as
// plain state; drawing them comes with the front end's UI.
class RaceScreen : public SceneSingleton<RaceScreen> {
public:
    // Written by the race directly.
    int32_t countdownNumber = 0;
    bool countdownVisible = false;
    // The countdown image shown (1 to 4), 0 for none.
    int32_t countdownImage = 0;
    // The laps label the countdown shows.
    int32_t lapsShown = 0;
    // Seconds shown by the two time displays (never below 0).
    float raceTimeShown = 0.0f;
    float lapTimeShown = 0.0f;
    bool wrongWayVisible = false;
    bool resultsShown = false;

    // Shows the race's laps and, at 4 or less, the countdown image of the
    // number (none at 0 or below).
    void ShowCountdown();
    void SetIndicator(bool visible) { wrongWayVisible = visible; }
    void ShowResults() { resultsShown = true; }
    void SetRaceTime(float seconds) { raceTimeShown = seconds < 0.0f ? 0.0f : seconds; }
    void SetLapTime(float seconds) { lapTimeShown = seconds < 0.0f ? 0.0f : seconds; }
};

}  // namespace FrontEnd
