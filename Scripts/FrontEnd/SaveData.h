#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace FrontEnd {

// The player's progress as the race reads it: the chosen car and the
// current level, and the effects volume. (Coins, stars, options and storing come with the front end.)
class SaveData : public System::Object {
public:
    // Index into the car catalogue.
    int32_t selectedCar = 0;
    // The current level's group (0 to 3) and race within it (0 to 3).
    int32_t currentGroup = 0;
    int32_t currentRace = 0;
    // The sound effects' volume, 0 to 1.
    float effectsVolume = 1.0f;

    // A record with the defaults above.
    static SaveData* New();
    // group * 4 + race.
    int32_t GetLevelIndex() const { return currentGroup * 4 + currentRace; }
};

}  // namespace FrontEnd
