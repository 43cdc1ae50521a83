#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Race/SpeedTrapRecord.h"

namespace Racing {

// The record the race keeps for each racer: written by the racer's register
// every frame and at its triggers, ranked by the race manager, read by the
// displays and the AI. Shared by reference; the fields are read and written
// directly.
class RacerStanding : public System::Object {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;

    // Decimal text of a random whole number in [1000, 50000).
    ScriptString* racerId = nullptr;
    float lastLapTime = 0.0f;
    // Race position 1, 2, ...; finished and knocked-out racers keep their last.
    float position = 0.0f;
    ScriptString* racerName = nullptr;
    // Metres to the finish along the race path over all remaining laps.
    float distanceLeft = 0.0f;
    // 0 until a lap is completed.
    float bestLapTime = 0.0f;
    // The lap the racer is on, from 1 (laps + 1 once finished).
    double currentLap = 0.0;
    // Completed, knocked out or stopped by the time limit.
    bool finished = false;
    float finishTime = 0.0f;
    bool isPlayer = false;
    OrvaneEngine::Vector3 worldPosition;
    OrvaneEngine::Quaternion worldRotation{0.0f, 0.0f, 0.0f, 0.0f};
    bool eliminated = false;
    List<float>* lapTimes = nullptr;
    bool wrongWay = false;
    // Absent until the first record.
    List<SpeedTrapRecord*>* speedTraps = nullptr;

    // What the displays call a player whose racerName is empty.
    static constexpr const char* kUnnamedPlayerName = "Player";

    // A zeroed record with its racer name empty and an empty lap-time list.
    static RacerStanding* New();

    // The largest recorded speed; 0 without records.
    float TopSpeed() const;
    // The sum of the recorded speeds; 0 without records.
    float SpeedSum() const;
    // Ordering by distanceLeft, TopSpeed and SpeedSum: negative, 0 or positive.
    int32_t CompareTo(RacerStanding* other) const;
    int32_t CompareTopSpeed(RacerStanding* other) const;
    int32_t CompareSpeedSum(RacerStanding* other) const;
};

}  // namespace Racing
