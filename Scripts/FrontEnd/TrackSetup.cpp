/*
 * ApplyLevel turns the saved level index into a running setup: it switches everything off, looks
 * up the level, passes the race settings to the race manager if there is one, then activates one
 * track and one variant. ValidateLevels works on the same records but separately, rewriting
 * out-of-range values in place; ApplyLevel does not call it and relies on its own index checks.
 */
#include "Scripts/FrontEnd/TrackSetup.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

namespace {

using OrvaneEngine::GameObject;

// Optional objects go through here, so a track without one of its variants is accepted silently.
void SetActiveWhenPresent(GameObject* go, bool active)
{
    if (OrvaneEngine::Object::op_Implicit(go))
        go->SetActive(active);
}

template <class T>
T* Entry(Array<T*>* items, int32_t index, const char* what)
{
    // A null array counts as having no entries, so it raises the same error as a bad index. The
    // element itself may still be null, and checking that is left to the caller.
    if (items == nullptr || index < 0 || index >= items->Count())
        Racing::RaiseScriptError("IndexOutOfRangeException",
                                 std::string(what) + " " + std::to_string(index) + " is out of range");
    return (*items)[static_cast<uintptr_t>(index)];
}

// The mode number that ApplyLevel maps to RaceMode::TimeTrial.
constexpr int32_t kTimedRun = 2;
constexpr int32_t kFewestStarSeconds = 20;
constexpr int32_t kStarStepSeconds = 5;
constexpr int32_t kMostOpponents = 5;

// The limits are settled from the strictest to the loosest, since each is compared with the one
// just corrected. Times of 10, 0, 0 become 20, 25, 30, and 300, 290, 295 become 300, 305, 310.
// Equal limits are left alone.
void ValidateTimedRun(TrackLevelConfig& level)
{
    level.aiCount = 0;
    if (level.threeStarTime < kFewestStarSeconds)
        level.threeStarTime = kFewestStarSeconds;
    if (level.twoStarTime < level.threeStarTime)
        level.twoStarTime = level.threeStarTime + kStarStepSeconds;
    if (level.oneStarTime < level.twoStarTime)
        level.oneStarTime = level.twoStarTime + kStarStepSeconds;
}

}  // namespace

// Made in code, a level takes the same defaults (laps, opponents, star
// times) as one a scene holds.
TrackLevelConfig* TrackLevelConfig::New()
{
    TrackLevelConfig* level = NewScriptObject<TrackLevelConfig>();
    ScriptRuntime::Get().RunDefaultConstructor(level);
    return level;
}

TrackEntry* TrackEntry::New() { return NewScriptObject<TrackEntry>(); }

void TrackSetup::ApplyLevel()
{
    // This runs before the lookups, so if an index is out of range and raises, no track is left
    // active.
    DeactivateAllTracks();
    TrackLevelConfig* level = Entry(levels, ProgressStore::GetSaveData()->GetLevelIndex(), "Level");
    // Without a race manager the settings are skipped, but the track is still shown.
    if (Racing::RaceManager* race = Racing::RaceManager::get_Instance())
    {
        // The player is counted on top of the opponents: 5 opponents make 6 racers, and a timed
        // run with none makes 1.
        race->racerCount = level->aiCount + 1;
        race->laps = level->laps;
        // Each known mode writes the knockout flag too, so a value left by an earlier level does
        // not carry over. An unknown mode leaves both fields as they were.
        switch (level->mode)
        {
        case 0: race->raceMode = Racing::RaceMode::Standard; race->knockoutOnLapDeficit = false; break;
        case 1: race->raceMode = Racing::RaceMode::Knockout; race->knockoutOnLapDeficit = true; break;
        case 2: race->raceMode = Racing::RaceMode::TimeTrial; race->knockoutOnLapDeficit = false; break;
        default: break;
        }
    }
    TrackEntry* track = Entry(tracks, level->trackIndex, "Track");
    // A null entry and an entry without a root raise the same error, before anything is activated.
    if (track == nullptr || !OrvaneEngine::Object::op_Implicit(track->root))
        Racing::RaiseScriptError("NullReferenceException", "The track has no root object");
    track->root->SetActive(true);
    // The other variant needs no call, because DeactivateAllTracks has already switched it off.
    SetActiveWhenPresent(level->useSecondVariant ? track->secondVariant : track->firstVariant, true);
}

void TrackSetup::DeactivateAllTracks()
{
    if (tracks == nullptr)
        return;
    // Null entries are passed over, so a gap in the array does not stop the remaining tracks from
    // being switched off.
    for (int32_t i = 0; i < tracks->Count(); ++i)
        if (TrackEntry* track = (*tracks)[static_cast<uintptr_t>(i)])
        {
            SetActiveWhenPresent(track->root, false);
            SetActiveWhenPresent(track->firstVariant, false);
            SetActiveWhenPresent(track->secondVariant, false);
        }
}

void TrackSetup::ValidateLevels()
{
    if (levels == nullptr)
        return;
    const int32_t trackCount = tracks == nullptr ? 0 : tracks->Count();
    for (int32_t i = 0; i < levels->Count(); ++i)
    {
        TrackLevelConfig* level = (*levels)[static_cast<uintptr_t>(i)];
        if (level == nullptr)
            continue;
        if (level->mode == kTimedRun)
            ValidateTimedRun(*level);
        else
            level->aiCount = std::clamp(level->aiCount, 1, kMostOpponents);
        // The upper bound has to come before the lower one. With 3 tracks, index 7 becomes 2; with
        // none, index 0 first becomes -1 and is then raised to 0. std::clamp would not do here, as
        // its bounds must not be reversed.
        if (level->trackIndex >= trackCount)
            level->trackIndex = trackCount - 1;
        if (level->trackIndex < 0)
            level->trackIndex = 0;
    }
}

}  // namespace FrontEnd

// Both records are written with the scene that holds the track setup.
ORVANE_SCRIPT_CLASS(FrontEnd::TrackLevelConfig, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(trackIndex), FIELD(useSecondVariant), FIELD(mode), FIELD(aiCount), FIELD(laps),
                    FIELD(aiSkill), FIELD(threeStarTime), FIELD(twoStarTime), FIELD(oneStarTime));
ORVANE_SCRIPT_CLASS(FrontEnd::TrackEntry, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(root), FIELD(firstVariant), FIELD(secondVariant));
ORVANE_SCRIPT_CLASS(FrontEnd::TrackSetup, OrvaneEngine::ScriptBehaviour, FIELD(tracks), FIELD(levels),
                    METHOD(Awake), METHOD(OnDestroy), METHOD(ApplyLevel), METHOD(DeactivateAllTracks),
                    METHOD(ValidateLevels));
