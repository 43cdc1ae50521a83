/*
 * Reads the audio clock from the engine anew on each call.
 */
#include "Scripts/EngineApi/AudioSettings.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

double AudioSettings::get_dspTime()
{
    static ScriptCallable<double()> call("OrvaneEngine.AudioSettings::get_dspTime()");
    return call();
}

}  // namespace OrvaneEngine
