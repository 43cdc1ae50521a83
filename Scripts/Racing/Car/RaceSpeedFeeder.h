#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Car/PlayerStandingTracker.h"

namespace Racing {

// Feeds the car's road speed in km/h to the display value of the player
// standing tracker on the race manager's object, each frame. Without a race
// manager object (or a tracker on it) it does nothing.
class RaceSpeedFeeder : public OrvaneEngine::ScriptBehaviour {
public:
    PlayerStandingTracker* display = nullptr;

    void Start();
    void Update();
};

}  // namespace Racing
