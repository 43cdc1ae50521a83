/*
 * Switches four scene objects to follow the race manager's countdown value. Start finds the
 * manager and hides all four; Update then polls the value each frame and sets the matching
 * objects, so no event from the manager is needed.
 */
#include "Scripts/Racing/UI/CountdownObjects.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/UI/SceneUtilitySupport.h"

namespace Racing {

void CountdownObjects::Start()
{
    OrvaneEngine::GameObject* holder = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName));
    RequireObject(holder, "The race manager object");
    raceManager = holder->GetComponent<RaceManager>();
    // Each object is checked just before it is hidden, so a missing one raises with those ahead of
    // it in the list already off.
    for (OrvaneEngine::GameObject* go : {countThreeObject, countTwoObject, countOneObject, countGoObject}) {
        RequireObject(go, "A countdown object");
        go->SetActive(false);
    }
}

void CountdownObjects::Update()
{
    // Covers a manager object that carries no RaceManager as well as a manager destroyed later.
    if (!Alive(raceManager))
        return;
    switch (raceManager->countdownValue) {
    case 3:
        RequireObject(countThreeObject, "countThreeObject");
        countThreeObject->SetActive(true);
        break;
    case 2:
        RequireObject(countTwoObject, "countTwoObject");
        countTwoObject->SetActive(true);
        break;
    case 1:
        RequireObject(countOneObject, "countOneObject");
        countOneObject->SetActive(true);
        break;
    // Runs again on every frame while the value stays 0, which repeats the same states.
    case 0:
        for (OrvaneEngine::GameObject* go : {countThreeObject, countTwoObject, countOneObject}) {
            RequireObject(go, "A countdown object");
            go->SetActive(false);
        }
        RequireObject(countGoObject, "countGoObject");
        countGoObject->SetActive(true);
        break;
    // Other values change nothing: a count from 5 shows no number until it reaches 3.
    default:
        break;
    }
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CountdownObjects, OrvaneEngine::ScriptBehaviour, FIELD(countThreeObject),
                    FIELD(countTwoObject), FIELD(countOneObject), FIELD(countGoObject),
                    FIELD(raceManager, System::NonSerializedAttribute), METHOD(Start), METHOD(Update));
