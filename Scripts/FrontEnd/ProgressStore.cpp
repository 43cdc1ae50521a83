/*
 * Reads and changes the player's progress through static operations that fetch the run's one
 * record from SaveDataHolder when called. Open flags and stars lie in two flat arrays under one
 * index, group times races per group plus race. The group and race in the record choose the
 * current level, which RecordStars works on and AdvanceLevel or SelectLastUnlockedLevel moves.
 * Changes stay in the record until Save runs.
 */
#include "Scripts/FrontEnd/ProgressStore.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

namespace {

constexpr int32_t kLevelCount = SaveData::kGroupCount * SaveData::kRacesPerGroup;
constexpr int32_t kLastGroup = SaveData::kGroupCount - 1;
constexpr int32_t kLastRace = SaveData::kRacesPerGroup - 1;

// The array's entry at index; out of range raises the script's index error.
template <class T>
T& At(Array<T>* items, int32_t index)
{
    // Tested before the cast, which would turn a negative index into a huge unsigned one.
    if (index < 0 || index >= items->Count())
        Racing::RaiseScriptError("IndexOutOfRangeException",
                                 "Index " + std::to_string(index) + " was outside the bounds of the array");
    return (*items)[static_cast<uintptr_t>(index)];
}

}  // namespace

// Making sure of the store makes sure the record is saved at pause and quit.
SaveData* ProgressStore::GetSaveData()
{
    get_Instance();
    return SaveDataHolder::get_Instance()->GetData();
}

void ProgressStore::Save() { SaveDataHolder::get_Instance()->Save(); }

int32_t ProgressStore::LevelIndexOf(int32_t race) { return race + GetSaveData()->group * SaveData::kRacesPerGroup; }

bool ProgressStore::IsGroupUnlocked(int32_t group)
{
    // The previous group's last level stands just before this group's first slot: group 2 reads
    // slot 7. Group 0 has no such slot, and the short circuit keeps index -1 away from At.
    return group == 0 || At(GetSaveData()->unlockedLevels, SaveData::kRacesPerGroup * group - 1);
}

bool ProgressStore::IsLevelUnlocked(int32_t group, int32_t race)
{
    return (group == 0 && race == 0) ||
           At(GetSaveData()->unlockedLevels, SaveData::kRacesPerGroup * group + race);
}

void ProgressStore::RecordStars(int32_t stars)
{
    SaveData* data = GetSaveData();
    const int32_t level = data->GetLevelIndex();
    // Both slots are looked up before either is written, so an index out of range raises with the
    // record untouched. Level 15 looks up open flag 16.
    int32_t& best = At(data->levelStars, level);
    bool& next = At(data->unlockedLevels, level + 1);
    // A replay with 1 star after a result of 3 keeps the 3.
    best = std::max(best, stars);
    next = true;
}

int32_t ProgressStore::TotalStars()
{
    SaveData* data = GetSaveData();
    int32_t total = 0;
    for (int32_t i = 0; i < kLevelCount; ++i)
        if (At(data->unlockedLevels, i))
            total += At(data->levelStars, i);
    return total;
}

void ProgressStore::AdvanceLevel()
{
    SaveData* data = GetSaveData();
    // From group 1, race 3 the selection goes to group 2, race 0. The open flags are not
    // consulted.
    if (data->race < kLastRace)
        ++data->race;
    else if (data->group < kLastGroup)
    {
        ++data->group;
        data->race = 0;
    }
}

void ProgressStore::SelectLastUnlockedLevel()
{
    int32_t group = kLastGroup;
    // Group 0 needs no test, as it counts as open, so the search ends there at the latest.
    while (group > 0 && !IsGroupUnlocked(group))
        --group;
    // In group 0 the search ends at race 0 at the latest. In a later group without an open race of
    // its own the selection stays as it was.
    for (int32_t race = kLastRace; race >= 0; --race)
        if (IsLevelUnlocked(group, race))
        {
            SaveData* data = GetSaveData();
            data->group = group;
            data->race = race;
            return;
        }
}

bool ProgressStore::IsLastLevel()
{
    const SaveData* data = GetSaveData();
    return data->group == kLastGroup && data->race == kLastRace;
}

void ProgressStore::UnlockAllLevels()
{
    SaveData* data = GetSaveData();
    for (int32_t i = 0; i < kLevelCount; ++i)
        At(data->unlockedLevels, i) = true;
}

void ProgressStore::ResetProgress() { GetSaveData()->ResetProgress(); }

void ProgressStore::SetCarOwned(int32_t car)
{
    // Logged before the index is checked, so a car number that At rejects still shows in the log.
    Racing::LogMessage("Car owned: " + std::to_string(car));
    At(GetSaveData()->ownedCars, car) = true;
}

void ProgressStore::SetMarkerFlag()
{
    SaveData* data = GetSaveData();
    if (!data->markerFlag)
        data->markerFlag = true;
}

void ProgressStore::OnApplicationPause(bool paused)
{
    if (paused)
        Save();
}

void ProgressStore::OnApplicationQuit() { Save(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ProgressStore, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(GetSaveData), METHOD(Save), METHOD(LevelIndexOf),
                    METHOD(IsGroupUnlocked), METHOD(IsLevelUnlocked), METHOD(RecordStars), METHOD(TotalStars),
                    METHOD(AdvanceLevel), METHOD(SelectLastUnlockedLevel), METHOD(IsLastLevel),
                    METHOD(UnlockAllLevels), METHOD(ResetProgress), METHOD(SetCarOwned), METHOD(SetMarkerFlag),
                    METHOD(OnApplicationPause), METHOD(OnApplicationQuit));
