/*
 * Reads and sets the listener's volume and sets its pause through engine functions that take no
 * instance, so these settings belong to no particular listener object.
 */
#include "Scripts/EngineApi/AudioListener.h"

#include <cstdint>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

float AudioListener::get_volume()
{
    static ScriptCallable<float()> call("OrvaneEngine.AudioListener::get_volume()");
    return call();
}

void AudioListener::set_volume(float value)
{
    static ScriptCallable<void(float)> call("OrvaneEngine.AudioListener::set_volume(System.Single)");
    call(value);
}

void AudioListener::set_pause(bool value)
{
    // The flag crosses as an int32_t of 1 or 0, though the signature text says System.Boolean.
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.AudioListener::set_pause(System.Boolean)");
    call(value ? 1 : 0);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::AudioListener, OrvaneEngine::Behaviour, METHOD(get_volume), METHOD(set_volume),
                    METHOD(set_pause));
