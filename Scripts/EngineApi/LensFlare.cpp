/*
 * Forwards a flare's brightness to the engine and registers LensFlare with script reflection; the
 * value is passed on unclamped and not stored here.
 */
#include "Scripts/EngineApi/LensFlare.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void LensFlare::set_brightness(float value)
{
    static ScriptCallable<void(LensFlare*, float)> call("OrvaneEngine.LensFlare::set_brightness(System.Single)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::LensFlare, OrvaneEngine::Behaviour, METHOD(set_brightness));
