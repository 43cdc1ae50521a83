#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

class RaceManager;
class RaceUI;

// The race flow of a stand-alone race HUD: shows the RaceManager's countdown
// on the RaceUI of the same game object. Once the countdown runs it shows
// the numeric window and mirrors the countdown's value every frame (its
// first value, countdownSeconds, shows the get-ready text); at the start the
// value is 0, which closes the window and starts the start banner. Without
// either component it does nothing.
class RaceHudCountdown : public OrvaneEngine::ScriptBehaviour {
public:
    RaceManager* raceManager = nullptr;
    RaceUI* raceUI = nullptr;
    // The countdown window was shown; the race has started and 0 was shown.
    bool shown = false;
    bool done = false;

    void Start();
    void Update();
};

}  // namespace Racing
