/*
 * Forwards random number requests to the script host, which produces the values; nothing is kept
 * here but the callables, each built on its first use.
 */
#include "Scripts/EngineApi/Random.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

float Random::get_value()
{
    static ScriptCallable<float()> call("OrvaneEngine.Random::get_value()");
    return call();
}

float Random::Range(float min, float max)
{
    static ScriptCallable<float(float, float)> call("OrvaneEngine.Random::Range(System.Single,System.Single)");
    return call(min, max);
}

// Two integer arguments select this overload, whose upper bound is excluded: Range(0, 3) gives 0,
// 1 or 2.
int32_t Random::Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    static ScriptCallable<int32_t(int32_t, int32_t)> call(
        "OrvaneEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    return call(min, max);
}

void Random::INTERNAL_get_onUnitSphere(Vector3* value)
{
    static ScriptCallable<void(Vector3*)> call("OrvaneEngine.Random::INTERNAL_get_onUnitSphere(OrvaneEngine.Vector3&)");
    call(value);
}

Vector3 Random::get_onUnitSphere()
{
    Vector3 value;
    INTERNAL_get_onUnitSphere(&value);
    return value;
}

}  // namespace OrvaneEngine
