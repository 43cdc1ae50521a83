#include "Scripts/FrontEnd/ProgressStore.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"

namespace FrontEnd {

void ProgressStore::Awake()
{
    if (OrvaneEngine::Object::op_Implicit(s_Instance) && s_Instance != this)
        return;
    s_Instance = this;
    if (saveData == nullptr)
        saveData = SaveData::New();
}

void ProgressStore::OnDestroy()
{
    if (s_Instance == this)
        s_Instance = nullptr;
}

ProgressStore* ProgressStore::get_Instance()
{
    if (OrvaneEngine::Object::op_Implicit(s_Instance))
        return s_Instance;
    ProgressStore* found = OrvaneEngine::Object::FindFirstObjectOfType<ProgressStore>();
    if (found == nullptr)
    {
        OrvaneEngine::GameObject* holder = OrvaneEngine::GameObject::New(ScriptString::NewUtf8("ProgressStore"));
        OrvaneEngine::Object::DontDestroyOnLoad(holder);
        found = holder->AddComponent<ProgressStore>();
    }
    found->Awake();
    return found;
}

SaveData* ProgressStore::GetSaveData() { return get_Instance()->saveData; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ProgressStore, OrvaneEngine::ScriptBehaviour, FIELD(saveData), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(get_Instance), METHOD(GetSaveData));
