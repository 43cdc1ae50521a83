/*
 * Applies the effects setting once, at Start; unlike EffectsMuteFollower, it does not pick up a
 * change made while the object lives.
 */
#include "Scripts/FrontEnd/EffectsMuteSource.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/SoundManager.h"

namespace FrontEnd {

void EffectsMuteSource::Start()
{
    Required(GetComponent<OrvaneEngine::AudioSource>())->set_mute(!SoundManager::AreEffectsOn());
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::EffectsMuteSource, OrvaneEngine::ScriptBehaviour, METHOD(Start));
