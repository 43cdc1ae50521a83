#include "Scripts/FrontEnd/TrackSetup.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

namespace {

using OrvaneEngine::GameObject;

void SetActiveWhenPresent(GameObject* go, bool active)
{
    if (OrvaneEngine::Object::op_Implicit(go))
        go->SetActive(active);
}

template <class T>
T* Entry(Array<T*>* items, int32_t index, const char* what)
{
    if (items == nullptr || index < 0 || index >= items->Count())
        Racing::RaiseScriptError("IndexOutOfRangeException",
                                 std::string(what) + " " + std::to_string(index) + " is out of range");
    return (*items)[static_cast<uintptr_t>(index)];
}

}  // namespace

TrackLevelConfig* TrackLevelConfig::New() { return NewScriptObject<TrackLevelConfig>(); }

TrackEntry* TrackEntry::New() { return NewScriptObject<TrackEntry>(); }

void TrackSetup::ApplyLevel()
{
    DeactivateAllTracks();
    TrackLevelConfig* level = Entry(levels, ProgressStore::GetSaveData()->GetLevelIndex(), "Level");
    if (Racing::RaceManager* race = Racing::RaceManager::get_Instance())
    {
        race->racerCount = level->aiCount + 1;
        race->laps = level->laps;
        switch (level->mode)
        {
        case 0: race->raceMode = Racing::RaceMode::Standard; race->knockoutOnLapDeficit = false; break;
        case 1: race->raceMode = Racing::RaceMode::Knockout; race->knockoutOnLapDeficit = true; break;
        case 2: race->raceMode = Racing::RaceMode::TimeTrial; race->knockoutOnLapDeficit = false; break;
        default: break;
        }
    }
    TrackEntry* track = Entry(tracks, level->trackIndex, "Track");
    if (track == nullptr || !OrvaneEngine::Object::op_Implicit(track->root))
        Racing::RaiseScriptError("NullReferenceException", "The track has no root object");
    track->root->SetActive(true);
    SetActiveWhenPresent(level->useSecondVariant ? track->secondVariant : track->firstVariant, true);
}

void TrackSetup::DeactivateAllTracks()
{
    if (tracks == nullptr)
        return;
    for (int32_t i = 0; i < tracks->Count(); ++i)
        if (TrackEntry* track = (*tracks)[static_cast<uintptr_t>(i)])
        {
            SetActiveWhenPresent(track->root, false);
            SetActiveWhenPresent(track->firstVariant, false);
            SetActiveWhenPresent(track->secondVariant, false);
        }
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TrackLevelConfig, System::Object, FIELD(trackIndex), FIELD(useSecondVariant),
                    FIELD(mode), FIELD(aiCount), FIELD(laps), FIELD(aiSkill), FIELD(threeStarTime),
                    FIELD(twoStarTime), FIELD(oneStarTime));
ORVANE_SCRIPT_CLASS(FrontEnd::TrackEntry, System::Object, FIELD(root), FIELD(firstVariant), FIELD(secondVariant));
ORVANE_SCRIPT_CLASS(FrontEnd::TrackSetup, OrvaneEngine::ScriptBehaviour, FIELD(tracks), FIELD(levels),
                    METHOD(Awake), METHOD(OnDestroy), METHOD(ApplyLevel), METHOD(DeactivateAllTracks));
