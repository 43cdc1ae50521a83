#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

class RaceManager;

// Starts the race countdown on request, as soon as the race manager is ready
// and not yet racing. Without a race manager it logs kNoRaceManager and
// ignores requests. Main thread only.
class RaceStartTrigger : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kNoRaceManager = "RaceStartTrigger: no race manager in the scene";

    // ---- State (not serialized) ----
    RaceManager* raceManager = nullptr;
    bool startRequested = false;

    void RequestStart();

    // ---- Engine messages ----
    void Start();
    void Update();
};

}  // namespace Racing
