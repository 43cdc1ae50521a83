#include "Scripts/FrontEnd/EffectsMuteFollower.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/SoundManager.h"

namespace FrontEnd {

void EffectsMuteFollower::Awake() { source = GetComponent<OrvaneEngine::AudioSource>(); }

void EffectsMuteFollower::Update()
{
    const bool effectsOn = SoundManager::get_Instance()->AreEffectsOn();
    OrvaneEngine::AudioSource* audio = Required(source);
    if (!effectsOn && !audio->get_mute())
        audio->set_mute(true);
    if (audio->get_mute() && effectsOn)
        audio->set_mute(false);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::EffectsMuteFollower, OrvaneEngine::ScriptBehaviour, FIELD(source), METHOD(Awake),
                    METHOD(Update));
