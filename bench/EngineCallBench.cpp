#include <benchmark/benchmark.h>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "tests/core/objects/ObjectTestSupport.h"

// A script API member making an engine call the way every member does (a
// value type passed by pointer to a local, through the signature's slot),
// against a direct call of the same engine function.

namespace {

// The engine side: a position kept in the object behind the wrapper, as a
// binding reads it from its engine object.
struct Probe {
    Vector3f position;
};

__attribute__((noinline)) void Probe_INTERNAL_get_position(ScriptObject* self, Vector3f* value)
{
    *value = reinterpret_cast<Probe*>(self)->position;
}

struct Position {
    float x, y, z;
};

// The script side: the extern member named after the engine call holds the
// slot; the property passes it a local.
void INTERNAL_get_position(ScriptObject* self, Position* value)
{
    static ScriptCallable<void(ScriptObject*, Position*)> call(
        "OrvaneEngine.BenchProbe::INTERNAL_get_position(OrvaneEngine.Vector3&)");
    call(self, value);
}

Position get_position(ScriptObject* self)
{
    Position value{};
    INTERNAL_get_position(self, &value);
    return value;
}

Probe& TheProbe()
{
    static Probe probe = [] {
        StartObjectRuntime();
        ScriptRuntime::Get();
        RegisterScriptCallable("OrvaneEngine.BenchProbe::INTERNAL_get_position",
                               reinterpret_cast<ScriptCallableFunction>(&Probe_INTERNAL_get_position));
        return Probe{Vector3f(1, 2, 3)};
    }();
    return probe;
}

void BM_EngineCallThroughSlot(benchmark::State& state)
{
    auto* self = reinterpret_cast<ScriptObject*>(&TheProbe());
    get_position(self);  // fills the slot
    for (auto _ : state)
    {
        Position value = get_position(self);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_EngineCallThroughSlot);

void BM_DirectCallOfTheEngineFunction(benchmark::State& state)
{
    auto* self = reinterpret_cast<ScriptObject*>(&TheProbe());
    for (auto _ : state)
    {
        Vector3f value;
        Probe_INTERNAL_get_position(self, &value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DirectCallOfTheEngineFunction);

}  // namespace

BENCHMARK_MAIN();
