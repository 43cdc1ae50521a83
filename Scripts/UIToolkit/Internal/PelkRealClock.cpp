/*
 * Forwards the toolkit's two clock reads to the engine's Time class and registers both as methods
 * of a script class.
 */
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"

namespace Pelk {

float PelkRealClock::get_time() { return OrvaneEngine::Time::get_unscaledTime(); }

float PelkRealClock::get_deltaTime() { return OrvaneEngine::Time::get_unscaledDeltaTime(); }

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkRealClock, ScriptObject, METHOD(get_time), METHOD(get_deltaTime));
