/*
 * Reads the engine's clocks, frame count and time scale, and sets the time scale. Nothing is
 * cached on this side: each read is a fresh engine call, so code that uses one value many times
 * can keep it in a local.
 */
#include "Scripts/EngineApi/Time.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

float Time::get_time()
{
    // As a function-local static, the callable is constructed once, on the first call, and C++
    // guarantees that even if threads arrive together. The other members follow the same pattern.
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_time()");
    return call();
}

float Time::get_timeSinceLevelLoad()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_timeSinceLevelLoad()");
    return call();
}

float Time::get_deltaTime()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_deltaTime()");
    return call();
}

float Time::get_fixedTime()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_fixedTime()");
    return call();
}

float Time::get_unscaledTime()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_unscaledTime()");
    return call();
}

float Time::get_unscaledDeltaTime()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_unscaledDeltaTime()");
    return call();
}

float Time::get_maximumDeltaTime()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_maximumDeltaTime()");
    return call();
}

float Time::get_smoothDeltaTime()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_smoothDeltaTime()");
    return call();
}

float Time::get_timeScale()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_timeScale()");
    return call();
}

void Time::set_timeScale(float scale)
{
    // The parameter type is part of the signature string, so changing it means changing both.
    static ScriptCallable<void(float)> call("OrvaneEngine.Time::set_timeScale(System.Single)");
    return call(scale);
}

float Time::get_realtimeSinceStartup()
{
    static ScriptCallable<float()> call("OrvaneEngine.Time::get_realtimeSinceStartup()");
    return call();
}

int32_t Time::get_frameCount()
{
    // The count comes back as a 32-bit integer, unlike the float clocks above.
    static ScriptCallable<int32_t()> call("OrvaneEngine.Time::get_frameCount()");
    return call();
}

}  // namespace OrvaneEngine
