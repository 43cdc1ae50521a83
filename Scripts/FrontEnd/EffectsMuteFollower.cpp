/*
 * Awake fetches the audio source once, and Update then compares its mute flag with the effects
 * setting on each frame. A change of the setting therefore reaches the source at the next Update,
 * with no event needed. A source that is missing or destroyed later just ends Update early.
 */
#include "Scripts/FrontEnd/EffectsMuteFollower.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SoundManager.h"

namespace FrontEnd {

void EffectsMuteFollower::Awake()
{
    source = GetComponent<OrvaneEngine::AudioSource>();
    if (OrvaneEngine::Object::op_Implicit(source))
        return;
    const std::string line = "EffectsMuteFollower: no AudioSource on " +
                             ScriptString::ToUtf8(get_gameObject()->get_name()) + ", nothing to mute";
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(line.c_str()), this);
}

void EffectsMuteFollower::Update()
{
    // Read before the source is tested, so get_Instance runs each frame even on an object without
    // a source.
    const bool effectsOn = SoundManager::get_Instance()->AreEffectsOn();
    if (!OrvaneEngine::Object::op_Implicit(source))
        return;
    if (!effectsOn && !source->get_mute())
        source->set_mute(true);
    if (source->get_mute() && effectsOn)
        source->set_mute(false);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::EffectsMuteFollower, OrvaneEngine::ScriptBehaviour, FIELD(source), METHOD(Awake),
                    METHOD(Update));
