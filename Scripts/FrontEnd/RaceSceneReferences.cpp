/*
 * Copies the scene's route, grid and start-finish objects into the race manager on Start, and does
 * nothing when there is no manager.
 */
#include "Scripts/FrontEnd/RaceSceneReferences.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/RaceManager.h"

namespace FrontEnd {

void RaceSceneReferences::Start()
{
    Racing::RaceManager* race = Racing::RaceManager::get_Instance();
    if (race == nullptr)
        return;
    race->waypointContainer = route;
    race->spawnPointContainer = startGrid;
    // One object serves as both ends, so a lap closes where it began.
    race->startPoint = startFinish;
    race->finishPoint = startFinish;
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::RaceSceneReferences, OrvaneEngine::ScriptBehaviour, FIELD(route), FIELD(startGrid),
                    FIELD(startFinish), METHOD(Start));
