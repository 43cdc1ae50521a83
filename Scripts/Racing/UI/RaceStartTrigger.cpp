/*
 * Holds a start request until the race can take it: RequestStart just sets a flag, and Update
 * polls it and begins the countdown once the manager found in Start is ready and not racing.
 */
#include "Scripts/Racing/UI/RaceStartTrigger.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/UI/SceneUtilitySupport.h"

namespace Racing {

void RaceStartTrigger::Start()
{
    raceManager = FindRaceManagerByName();
    if (!Alive(raceManager))
        LogMessage(kNoRaceManager);
}

void RaceStartTrigger::RequestStart()
{
    if (!Alive(raceManager)) {
        LogMessage(kNoRaceManager);
        return;
    }
    startRequested = true;
}

void RaceStartTrigger::Update()
{
    if (!startRequested || !Alive(raceManager) || !raceManager->ready || raceManager->racing)
        return;
    raceManager->BeginCountdown();
    // Cleared once the countdown has begun, so one request starts one countdown.
    startRequested = false;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceStartTrigger, OrvaneEngine::ScriptBehaviour,
                    FIELD(raceManager, System::NonSerializedAttribute),
                    FIELD(startRequested, System::NonSerializedAttribute), METHOD(RequestStart),
                    METHOD(Start), METHOD(Update));
