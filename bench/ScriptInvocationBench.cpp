/*
 * Times one script method call at several levels, from a native call up to invocation objects, so
 * that the gap between two rows shows the cost of a layer. Setup stays outside the timed loops: a
 * benchmark creates its target through HeldEngine and, where it needs one, looks up the
 * ScriptMethod by name once. The rows that call Tick compare directly; the one that calls Rev also
 * pays for packing two arguments.
 */
#include <benchmark/benchmark.h>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

// A no-argument call of a cached method: straight through the runtime, through
// the command objects, and a plain native call as the baseline.

namespace InvocationBench {

class Engine : public ScriptObject {
public:
    int32_t revolutions;
    void Tick() { ++revolutions; }
    void Rev(int32_t amount, float) { revolutions += amount; }
};

}  // namespace InvocationBench

ORVANE_SCRIPT_CLASS(InvocationBench::Engine, System::Object, FIELD(revolutions), METHOD(Tick), METHOD(Rev));

namespace {

ScriptClass* EngineClass() { return ScriptClassOf<InvocationBench::Engine*>(); }

// A target kept alive by a strong handle for the length of one benchmark.
class HeldEngine {
public:
    HeldEngine() : m_Object(ScriptApi::NewObject(EngineClass())), m_Handle(ScriptApi::NewStrongHandle(m_Object)) {}
    ~HeldEngine() { ScriptApi::FreeHandle(m_Handle); }
    // A copy would hold the same handle, and both destructors would free it.
    HeldEngine(const HeldEngine&) = delete;
    HeldEngine& operator=(const HeldEngine&) = delete;
    ScriptObject* Object() const { return m_Object; }

private:
    // Has to stay declared before m_Handle: members are initialised in declaration order, and the
    // handle is made from this pointer.
    ScriptObject* m_Object;
    uint32_t m_Handle;
};

// Tick has no parameters and Rev has two, yet both are looked up with the same -1, so it ties the
// search to no particular count.
ScriptMethod* EngineMethod(const char* name) { return ScriptApi::FindMethod(EngineClass(), name, -1, 0); }

// Kept out of line so that the baseline pays for a real call and not just for an inlined
// increment.
__attribute__((noinline)) void DirectTick(InvocationBench::Engine* engine) { engine->Tick(); }

void BM_DirectCallBaseline(benchmark::State& state)
{
    HeldEngine engine;
    auto* target = static_cast<InvocationBench::Engine*>(engine.Object());
    for (auto _ : state)
    {
        DirectTick(target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCallBaseline);

void BM_RuntimeInvokeCachedMethod(benchmark::State& state)
{
    HeldEngine engine;
    ScriptMethod* tick = EngineMethod("Tick");
    ScriptObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptApi::RuntimeInvoke(tick, engine.Object(), nullptr, &exception));
}
BENCHMARK(BM_RuntimeInvokeCachedMethod);

void BM_InvocationNoArgsCachedMethod(benchmark::State& state)
{
    HeldEngine engine;
    ScriptMethod* tick = EngineMethod("Tick");
    for (auto _ : state)
    {
        // Built afresh in each iteration, so its construction and destruction are part of the
        // measured time.
        ScriptingInvocationNoArgs invocation(tick);
        invocation.target = engine.Object();
        benchmark::DoNotOptimize(invocation.Invoke());
    }
}
BENCHMARK(BM_InvocationNoArgsCachedMethod);

void BM_InvocationCachedMethod(benchmark::State& state)
{
    HeldEngine engine;
    ScriptMethod* tick = EngineMethod("Tick");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(tick);
        invocation.target = engine.Object();
        benchmark::DoNotOptimize(invocation.Invoke());
    }
}
BENCHMARK(BM_InvocationCachedMethod);

void BM_InvocationTwoArguments(benchmark::State& state)
{
    HeldEngine engine;
    ScriptMethod* rev = EngineMethod("Rev");
    for (auto _ : state)
    {
        ScriptingInvocation invocation(rev);
        invocation.target = engine.Object();
        // Added in the order of Rev's parameters, int32_t and then float.
        invocation.arguments.AddInt(3);
        invocation.arguments.AddFloat(0.5f);
        benchmark::DoNotOptimize(invocation.Invoke());
    }
}
BENCHMARK(BM_InvocationTwoArguments);

}  // namespace

BENCHMARK_MAIN();
