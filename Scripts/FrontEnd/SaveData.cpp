/*
 * Builds the player's record with its arrays at fixed lengths. SaveDataJson depends on that: its
 * reader fills the arrays already in the record and takes their lengths as the expected ones.
 */
#include "Scripts/FrontEnd/SaveData.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace FrontEnd {

SaveData::SaveData()
{
    spareText = ScriptString::NewUtf8("");
    ResetProgress();
}

SaveData* SaveData::New()
{
    SaveData* record = NewScriptObject<SaveData>();
    ScriptRuntime::Get().RunDefaultConstructor(record);
    return record;
}

// The arrays are replaced and not cleared in place, so code that kept an array pointer from before
// the call goes on seeing the old contents. Zeroed arrays mean no level unlocked and no car owned,
// index 0 included.
void SaveData::ResetProgress()
{
    unlockedLevels = Array<bool>::New(kLevelSlots);
    levelStars = Array<int32_t>::New(kLevelSlots);
    spareFlags = Array<bool>::New(kSpareLength);
    spareInts = Array<int32_t>::New(kSpareLength);
    ownedCars = Array<bool>::New(kCarCount);
    spareFlags2 = Array<bool>::New(kSpareLength);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SaveData, System::Object, FIELD(coins), FIELD(spareInts), FIELD(spareFlags),
                    FIELD(adsEnabled), FIELD(group), FIELD(race), FIELD(ownedCars), FIELD(unlockedLevels),
                    FIELD(levelStars), FIELD(spareFlags2), FIELD(spareIntA), FIELD(spareIntB),
                    FIELD(tiltSensitivity), FIELD(autoAccelerate), FIELD(pedalLayout), FIELD(steerWithButtons),
                    FIELD(musicVolume), FIELD(effectsVolume), FIELD(markerFlag), FIELD(spareFlagA),
                    FIELD(ratingAnswered), FIELD(spareFlagB), FIELD(selectedCar), FIELD(spareText),
                    METHOD(GetLevelIndex), METHOD(ResetProgress));
