/*
 * Measures what script-field serialization costs before any data is written: building the command
 * lists for a class, fetching a list that is already cached, and declaring the fields in a type
 * tree. The Car class supplies the mix of fields, and its registration below is what the
 * reflection walk sees. CarClass starts the script manager before it hands out the class, so the
 * benchmarks that need the runtime reach it through that call. The memcpy baseline uses just the
 * size of Car and needs no start-up.
 */
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

// The command machinery of script-field serialization on a component with
// about fifty mixed fields: building the per-class cache of command lists
// (the reflection walk, once per class), and running a cached list, beside
// a plain memcpy of the component's field bytes.

namespace OrvaneEngine {
struct Vector3 {
    float x, y, z;
};
struct Color {
    float r, g, b, a;
};
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
class Transform : public Component {};
}  // namespace OrvaneEngine

namespace FieldBench {

// A plain script class rather than an engine object. Its registration carries the serializable
// attribute, and Car refers to it both directly and through an array.
class Wheel : public ScriptObject {
public:
    float radius;
    float grip;
    int32_t index;
    bool driven;
};

// Has 44 public fields and one private one. A field added here must also be added to the
// registration below, or reflection will not know about it.
class Car : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t i0, i1, i2, i3, i4, i5, i6, i7, i8, i9;
    float f0, f1, f2, f3, f4, f5, f6, f7, f8, f9;
    bool b0, b1, b2, b3, b4;
    double d0, d1;
    uint8_t u0, u1;
    ScriptString* s0;
    ScriptString* s1;
    OrvaneEngine::Vector3 v0, v1, v2, v3;
    OrvaneEngine::Color c0, c1;
    OrvaneEngine::Transform* t0;
    OrvaneEngine::Transform* t1;
    Wheel* w0;
    Wheel* w1;
    Array<int32_t>* a0;
    Array<float>* a1;
    Array<Wheel*>* wheels;
    int32_t hidden;  // private, not serialized
};

}  // namespace FieldBench

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector3, FIELD(x), FIELD(y), FIELD(z));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(FieldBench::Wheel, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(radius),
                    FIELD(grip), FIELD(index), FIELD(driven));
ORVANE_SCRIPT_CLASS(FieldBench::Car, OrvaneEngine::ScriptBehaviour, FIELD(i0), FIELD(i1), FIELD(i2), FIELD(i3),
                    FIELD(i4), FIELD(i5), FIELD(i6), FIELD(i7), FIELD(i8), FIELD(i9), FIELD(f0), FIELD(f1),
                    FIELD(f2), FIELD(f3), FIELD(f4), FIELD(f5), FIELD(f6), FIELD(f7), FIELD(f8), FIELD(f9),
                    FIELD(b0), FIELD(b1), FIELD(b2), FIELD(b3), FIELD(b4), FIELD(d0), FIELD(d1), FIELD(u0),
                    FIELD(u1), FIELD(s0), FIELD(s1), FIELD(v0), FIELD(v1), FIELD(v2), FIELD(v3), FIELD(c0),
                    FIELD(c1), FIELD(t0), FIELD(t1), FIELD(w0), FIELD(w1), FIELD(a0), FIELD(a1), FIELD(wheels),
                    PRIVATE_FIELD(hidden));

namespace {

int SilentConsole(int, const char*, va_list) { return 0; }

// The script manager after start-up, built once for the whole run.
ScriptingManager& Manager()
{
    // Runs the start-up once, on the first call. The order matters: thread memory and runtime
    // callbacks come first, then class registration, then the script domain, and only then is the
    // manager object created and awakened.
    static ScriptingManager* manager = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        ScriptApi::CurrentDomain();
        SetConsoleLogHook(&SilentConsole);  // the bench assembly lacks most common classes
        auto* created = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        // The assembly names must be set before OnAwake, which runs with them in place.
        created->SetAssemblyNames(names);
        created->OnAwake(1);
        SetStackTraceHook(nullptr);
        // The silent hook covers start-up alone; messages logged later are no longer swallowed by
        // it.
        SetConsoleLogHook(nullptr);
        return created;
    }();
    return *manager;
}

ScriptClass* CarClass()
{
    // Called for its side effect: the manager has to be awake before the class is asked for.
    Manager();
    return ScriptClassOf<FieldBench::Car*>();
}

// Reflection walk of the class and the four command lists, once per class.
void BM_BuildScriptFieldCommandCache(benchmark::State& state)
{
    ScriptClass* klass = CarClass();
    size_t commands = 0;
    for (auto _ : state)
    {
        // A fresh cache in every iteration forces the build to be repeated; a shared one would
        // turn this into the lookup benchmark.
        auto* cache = new ScriptAssetCache(klass, 1);
        bool reported = false;
        commands = GetScriptFieldCommandList(cache, kScriptTransferTypeTree, reported)->commands.size();
        // Gives up the reference held since construction, so caches do not pile up over the
        // iterations.
        cache->RemoveReference();
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_BuildScriptFieldCommandCache);

// Looking up a cached list: what every transfer after the first pays.
void BM_CachedScriptFieldCommandListLookup(benchmark::State& state)
{
    auto* cache = new ScriptAssetCache(CarClass(), 1);
    bool reported = false;
    // The first request is made before timing starts, so the reflection walk stays out of the
    // loop. It asks for the read list, while the loop asks the same cache for the remap list.
    GetScriptFieldCommandList(cache, kScriptTransferRead, reported);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetScriptFieldCommandList(cache, kScriptTransferRemap, reported));
    cache->RemoveReference();
}
BENCHMARK(BM_CachedScriptFieldCommandListLookup);

// Declaring the component's fields from its cached type-tree list.
void BM_ScriptFieldTypeTreeCached(benchmark::State& state)
{
    auto* cache = new ScriptAssetCache(CarClass(), 1);
    for (auto _ : state)
    {
        // The tree and the transfer are rebuilt in every iteration, so their construction and
        // destruction are part of the measured time.
        TypeTree tree;
        TypeTreeTransfer transfer(tree, 0, nullptr, 0);
        // The root node stays open during the transfer so that the fields are declared beneath it;
        // CloseNode then balances the call.
        transfer.OpenNode("Base", "ScriptBehaviour", nullptr, 0);
        // No script object is passed, because a type tree describes the fields and needs no
        // values.
        TransferScriptFields(transfer, nullptr, CarClass(), cache);
        transfer.CloseNode();
        benchmark::DoNotOptimize(tree.m_Children.size());
    }
    cache->RemoveReference();
}
BENCHMARK(BM_ScriptFieldTypeTreeCached);

// Baseline: copying the component's field bytes once.
void BM_MemcpyComponentFields(benchmark::State& state)
{
    // The size covers the whole object, including its base part, padding and the private field.
    // Strings, arrays and wheels count as pointers, not as the data behind them.
    const size_t size = sizeof(FieldBench::Car);
    std::vector<uint8_t> source(size, 0x5a);
    std::vector<uint8_t> target(size);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), size);
        // Makes the compiler treat the copied bytes as observed, so the memcpy is not dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_MemcpyComponentFields);

}  // namespace

BENCHMARK_MAIN();
