// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/ScriptEvent.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace EventBench {

class Gauge : public ScriptObject {
public:
    // Running sum that makes the listener calls observable. After three iterations, with values 0,
    // 1 and 2, ten listeners have added 10 * (0 + 1 + 2) = 30.
    float total;
    __attribute__((noinline)) void Add(float value) { total += value; }
};

}  // namespace EventBench

// METHOD(Add) is what lets the event benchmark find Add by name.
ORVANE_SCRIPT_CLASS(EventBench::Gauge, System::Object, FIELD(total), METHOD(Add));

namespace {

constexpr int kListeners = 10;

using EventBench::Gauge;

void StartOnce()
{
    static const bool started = [] {
        StartObjectRuntime();
        ScriptRuntime::Get();
        return true;
    }();
    (void)started;
}

// ---- An event with ten run-time listeners against ten direct calls ----

void BM_ScriptEventInvoke10Listeners(benchmark::State& state)
{
    StartOnce();
    ScriptRuntime& runtime = ScriptRuntime::Get();
    Gauge* gauge = NewScriptObject<Gauge>();
    auto* event = NewScriptObject<OrvaneEngine::ScriptEvent<float>>();
    runtime.RunDefaultConstructor(event);
    // The strong handle holds the event through the loop and is freed after it.
    const uint32_t handle = runtime.Handles().NewStrong(event);
    ScriptMethod* add = ScriptClassOf<Gauge*>()->FindMethod("Add", 1, 0);
    // The same gauge and method are added ten times, and each entry counts as its own listener.
    for (int i = 0; i < kListeners; ++i)
        event->AddListener(OrvaneEngine::EventAction<float>::New(gauge, add));
    float value = 0.0f;
    for (auto _ : state)
    {
        event->Invoke(value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(gauge->total);
    runtime.Handles().Free(handle);
}
BENCHMARK(BM_ScriptEventInvoke10Listeners);

void BM_TenDirectCallsBaseline(benchmark::State& state)
{
    StartOnce();
    Gauge* gauge = NewScriptObject<Gauge>();
    float value = 0.0f;
    for (auto _ : state)
    {
        // Uses the same count and values as the event benchmark, so the difference in time is the
        // cost of dispatch. Add is noinline, which keeps these ten calls real.
        for (int i = 0; i < kListeners; ++i)
            gauge->Add(value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(gauge->total);
}
BENCHMARK(BM_TenDirectCallsBaseline);

}  // namespace

BENCHMARK_MAIN();
