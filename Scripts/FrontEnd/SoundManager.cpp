#include "Scripts/FrontEnd/SoundManager.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ProgressStore.h"

namespace FrontEnd {

float SoundManager::GetEffectsVolume() { return ProgressStore::GetSaveData()->effectsVolume; }

bool SoundManager::AreEffectsOn() { return GetEffectsVolume() > kEffectsOffVolume; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SoundManager, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(GetEffectsVolume), METHOD(AreEffectsOn));
