#include "Scripts/FrontEnd/ProgressStore.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

void ProgressStore::Initialize()
{
    if (saveData == nullptr)
        saveData = SaveData::New();
}

SaveData* ProgressStore::GetSaveData() { return get_Instance()->saveData; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ProgressStore, OrvaneEngine::ScriptBehaviour, FIELD(saveData), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(get_Instance), METHOD(GetSaveData));
