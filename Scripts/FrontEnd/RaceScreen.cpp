#include "Scripts/FrontEnd/RaceScreen.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/RaceManager.h"

namespace FrontEnd {

void RaceScreen::ShowCountdown()
{
    if (Racing::RaceManager* race = Racing::RaceManager::get_Instance())
        lapsShown = race->laps;
    if (countdownNumber > 4)
        return;
    countdownImage = countdownNumber >= 1 ? countdownNumber : 0;
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RaceScreen, OrvaneEngine::ScriptBehaviour, FIELD(countdownNumber),
                    FIELD(countdownVisible), FIELD(countdownImage), FIELD(lapsShown), FIELD(raceTimeShown),
                    FIELD(lapTimeShown), FIELD(wrongWayVisible), FIELD(resultsShown), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(ShowCountdown), METHOD(SetIndicator), METHOD(ShowResults),
                    METHOD(SetRaceTime), METHOD(SetLapTime));
