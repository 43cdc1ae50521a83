#pragma once

#include <cstdint>

#include "Scripts/FrontEnd/PersistentSingleton.h"
#include "Scripts/FrontEnd/SaveData.h"

namespace FrontEnd {

// The front end's entry to the player's progress: a run-long component whose
// operations read and change the record of SaveDataHolder, and which saves it
// when the application pauses or quits. Nothing here saves by itself except
// Save and those two messages.
class ProgressStore : public PersistentSingleton<ProgressStore> {
public:
    // The run's record; never null.
    static SaveData* GetSaveData();
    // Stores the record and writes the preferences to the device.
    static void Save();

    // race + group * 4, for a race of the current group.
    static int32_t LevelIndexOf(int32_t race);
    // Group 0 always; else whether the previous group's last level is open.
    static bool IsGroupUnlocked(int32_t group);
    // Level (0, 0) always; else its open flag.
    static bool IsLevelUnlocked(int32_t group, int32_t race);
    // Keeps the better of stars and the stored result for the current level
    // and opens the next index. Past the last slot: "System"."IndexOutOfRangeException", nothing changed.
    static void RecordStars(int32_t stars);
    // The stars of the open levels 0 to 15.
    static int32_t TotalStars();
    // The next race, or the next group's first; stays at the last level.
    static void AdvanceLevel();
    // Makes the last open race of the last open group current.
    static void SelectLastUnlockedLevel();
    static bool IsLastLevel();
    // Opens levels 0 to 15.
    static void UnlockAllLevels();
    static void ResetProgress();
    // Logs, then marks the car owned. A car index out of range raises
    // "System"."IndexOutOfRangeException" and changes nothing.
    static void SetCarOwned(int32_t car);
    static void SetMarkerFlag();

    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
};

}  // namespace FrontEnd
