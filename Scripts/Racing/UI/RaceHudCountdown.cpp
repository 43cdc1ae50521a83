/*
 * Feeds the race manager's countdown to the HUD on the same object, using two latches: shown opens
 * the window once, and done ends the work after the start.
 */
#include "Scripts/Racing/UI/RaceHudCountdown.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/UI/RaceUI.h"

namespace Racing {

void RaceHudCountdown::Start()
{
    raceManager = GetComponent<RaceManager>();
    raceUI = GetComponent<RaceUI>();
}

void RaceHudCountdown::Update()
{
    if (done || !Alive(raceManager) || !Alive(raceUI))
        return;
    if (raceManager->countdownActive && !shown)
    {
        raceUI->set_ShowCountdown(true);
        shown = true;
    }
    if (!shown)
        return;
    // Still runs if countdownActive drops again, because shown stays set; the final 0 is sent
    // before done stops further updates.
    raceUI->set_ShownCountdown(raceManager->racing ? 0.0f : static_cast<float>(raceManager->countdownValue));
    done = raceManager->racing;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceHudCountdown, OrvaneEngine::ScriptBehaviour, PRIVATE_FIELD(raceManager),
                    PRIVATE_FIELD(raceUI), PRIVATE_FIELD(shown), PRIVATE_FIELD(done), METHOD(Start), METHOD(Update));
