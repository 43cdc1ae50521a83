#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"

namespace FrontEnd {

// All progress and settings of the player in one record, stored as one JSON
// object (see SaveDataJson) whose members are these fields, in this order.
// The game has 16 levels in 4 groups of 4 races; a level's index is
// group * 4 + race.
class SaveData : public System::Object {
public:
    static constexpr int32_t kSpareLength = 100;
    static constexpr int32_t kCarCount = 30;
    // One more than the 16 levels, so that finishing the last opens an index.
    static constexpr int32_t kLevelSlots = 17;
    static constexpr int32_t kGroupCount = 4;
    static constexpr int32_t kRacesPerGroup = 4;

    int32_t coins = 5;
    Array<int32_t>* spareInts = nullptr;
    Array<bool>* spareFlags = nullptr;
    bool adsEnabled = true;
    // The current level's group (0 to 3) and race within it (0 to 3).
    int32_t group = 0;
    int32_t race = 0;
    Array<bool>* ownedCars = nullptr;
    Array<bool>* unlockedLevels = nullptr;
    // Best star result per level, 0 to 3.
    Array<int32_t>* levelStars = nullptr;
    Array<bool>* spareFlags2 = nullptr;
    int32_t spareIntA = 0;
    int32_t spareIntB = 0;
    // 0 to 1; the tilt steering factor is 2 * value + 1.
    float tiltSensitivity = 0.5f;
    bool autoAccelerate = true;
    bool pedalLayout = true;
    // True: on-screen left and right buttons; false: tilt steering.
    bool steerWithButtons = true;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    bool markerFlag = false;
    bool spareFlagA = true;
    bool ratingAnswered = false;
    bool spareFlagB = false;
    // Index into the car catalogue.
    int32_t selectedCar = 0;
    ScriptString* spareText = nullptr;

    // Every field at its default, the arrays zeroed at their full lengths.
    SaveData();
    static SaveData* New();

    // group * 4 + race.
    int32_t GetLevelIndex() const { return group * kRacesPerGroup + race; }
    // New zeroed level, star, spare and car arrays; everything else stays.
    void ResetProgress();
};

}  // namespace FrontEnd
