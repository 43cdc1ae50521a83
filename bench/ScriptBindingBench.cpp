/*
 * Times three steps of the script binding layer beside cheap baselines: calling through a script
 * callable, looking a callable up by name, and turning a script wrapper into its engine object.
 * Benchmarks that touch the runtime call StartOnce first, which starts it and fills the registry a
 * single time. The three baselines use plain C++ and need no start-up.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/core/objects/Object.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

constexpr int kRegisteredNames = 955;

// Kept out of line so that the direct-call baseline pays for a real call.
__attribute__((noinline)) int Add(int a, int b) { return a + b; }

// The index modulo 106 picks the class, so NameAt(500) gives OrvaneEngine.Class76::Method500, as
// 500 - 4 * 106 = 76. The method number is the index itself, which keeps the names distinct.
std::string NameAt(int index) { return "OrvaneEngine.Class" + std::to_string(index % 106) + "::Method" + std::to_string(index); }

// A registry the size of the engine's.
void FillRegistry()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    for (int i = 0; i < kRegisteredNames; ++i)
        RegisterScriptCallable(NameAt(i).c_str(), reinterpret_cast<ScriptCallableFunction>(&Add));
}

struct Runtime {
    Runtime()
    {
        StartObjectRuntime();
        ScriptRuntime::Get();
        FillRegistry();
    }
};

void StartOnce()
{
    // The local static runs the constructor on the first call and does nothing later.
    static Runtime runtime;
}

// ---- A call through a filled slot against a direct call ----

void BM_ScriptCallableCall(benchmark::State& state)
{
    StartOnce();
    // This literal is NameAt(500) plus a parameter list. A change to the name format or to the 106
    // classes has to be repeated here.
    static ScriptCallable<int(int, int)> add("OrvaneEngine.Class76::Method500(System.Int32,System.Int32)");
    int value = 0;
    for (auto _ : state)
    {
        value = add(value, 1);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ScriptCallableCall);

void BM_DirectCallBaseline(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state)
    {
        value = Add(value, 1);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DirectCallBaseline);

// ---- The one lookup per script-side method against a plain map find ----

void BM_ResolveLookupName(benchmark::State& state)
{
    StartOnce();
    // The entries are registered without a parameter list, so the resolver has to match a longer
    // text than the stored name.
    const std::string lookup = NameAt(500) + "(System.Int32,System.Int32)";
    for (auto _ : state)
        benchmark::DoNotOptimize(ResolveScriptCallable(lookup.c_str()));
}
BENCHMARK(BM_ResolveLookupName);

void BM_StdMapFindBaseline(benchmark::State& state)
{
    std::map<std::string, int, std::less<>> names;
    for (int i = 0; i < kRegisteredNames; ++i)
        names.emplace(NameAt(i), i);
    const std::string name = NameAt(500);
    for (auto _ : state)
        benchmark::DoNotOptimize(names.find(name));
}
BENCHMARK(BM_StdMapFindBaseline);

// ---- Wrapper resolution: cached pointer, instance id, a plain load ----

ScriptObject* WrapperOf(Object* object, bool cachePointer)
{
    ScriptObject* wrapper = ScriptApi::NewObject(ScriptClassOf<OrvaneEngine::Object*>());
    // The strong handle keeps the wrapper alive while the loop uses it.
    ScriptApi::NewStrongHandle(wrapper);
    ScriptApi::SetWrapperInstanceID(wrapper, object->GetInstanceID());
    // Without the cached pointer, the instance ID set above is the wrapper's one link to its
    // object.
    if (cachePointer)
        ScriptApi::SetWrapperCachedPointer(wrapper, object);
    return wrapper;
}

GameObject* SharedGameObject()
{
    static Object* object =
        Object::CreateByClassID(ClassIDs::GameObject, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    return static_cast<GameObject*>(object);
}

void BM_WrapperToObjectCached(benchmark::State& state)
{
    StartOnce();
    ScriptObject* wrapper = WrapperOf(SharedGameObject(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptWrapperToObject<GameObject>(wrapper));
}
BENCHMARK(BM_WrapperToObjectCached);

void BM_WrapperToObjectByInstanceID(benchmark::State& state)
{
    StartOnce();
    ScriptObject* wrapper = WrapperOf(SharedGameObject(), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptWrapperToObject<GameObject>(wrapper));
}
BENCHMARK(BM_WrapperToObjectByInstanceID);

void BM_PointerLoadBaseline(benchmark::State& state)
{
    struct Holder {
        int32_t id;
        void* pointer;
    };
    Holder holder{-2, &holder};
    // The pointer itself is volatile, so it is reloaded in every iteration and the loads through
    // it cannot be hoisted out of the loop.
    Holder* volatile at = &holder;
    for (auto _ : state)
    {
        Holder* h = at;
        benchmark::DoNotOptimize(h->id != 0 ? h->pointer : nullptr);
    }
}
BENCHMARK(BM_PointerLoadBaseline);

}  // namespace

BENCHMARK_MAIN();
