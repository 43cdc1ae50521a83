#include "Scripts/FrontEnd/SaveData.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

SaveData* SaveData::New() { return NewScriptObject<SaveData>(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SaveData, System::Object, FIELD(selectedCar), FIELD(currentGroup),
                    FIELD(currentRace), METHOD(GetLevelIndex));
