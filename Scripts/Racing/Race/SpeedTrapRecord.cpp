/*
 * Creates speed trap records as script objects from a lap and a speed; the spare field keeps its
 * initial 0.
 */
#include "Scripts/Racing/Race/SpeedTrapRecord.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

SpeedTrapRecord* SpeedTrapRecord::New(int32_t lap, float speedKmh)
{
    auto* record = NewScriptObject<SpeedTrapRecord>();
    record->lap = lap;
    record->speedKmh = speedKmh;
    return record;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::SpeedTrapRecord, System::Object, FIELD(lap), FIELD(spare), FIELD(speedKmh));
