#include "Scripts/FrontEnd/SaveData.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace FrontEnd {

SaveData* SaveData::New()
{
    SaveData* record = NewScriptObject<SaveData>();
    ScriptRuntime::Get().RunDefaultConstructor(record);
    return record;
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SaveData, System::Object, FIELD(selectedCar), FIELD(currentGroup),
                    FIELD(currentRace), FIELD(effectsVolume), METHOD(GetLevelIndex));
