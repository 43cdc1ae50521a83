/*
 * Times the reading of script fields from serialized bytes and sets it beside plain memory copies.
 * The small script classes below are described to the runtime by registration macros, and
 * StartRuntime() brings up the script host before a benchmark creates any script object. Written()
 * then serializes a filled object once, outside the timing, and ReadInto() reads those bytes back
 * into the same object on every pass. Both are handed the same ScriptAssetCache for the class, so
 * what it holds carries over from pass to pass.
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
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

// Reading script fields from serialized bytes once the class's command list
// is cached: a 100k-element float array field (one bulk copy into the
// temporary array, one copy into the script array) beside a memcpy of the
// same bytes, and a component of about fifty mixed fields beside a memcpy of
// its field bytes.

namespace OrvaneEngine {
// A plain value type, held directly inside Car rather than through a pointer as strings, arrays
// and Wheel are.
struct Vector3 {
    float x, y, z;
};
struct Color {
    float r, g, b, a;
};
// These classes add no members. They supply the inheritance chain that makes Car a component and
// Transform a component type that Car can point to.
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
class Transform : public Component {};
}  // namespace OrvaneEngine

namespace ArrayBench {

// A single array field, so nearly all of the read time goes to the array's contents and little to
// walking fields.
class Samples : public ScriptObject {
public:
    Array<float>* values;
};

// Used inside Car both as a direct field and as an array element, which brings nested objects into
// the mix.
class Wheel : public ScriptObject {
public:
    float radius;
    float grip;
    int32_t index;
    bool driven;
};

// Mixes numbers, bools, strings, value structs, component references, nested objects and arrays,
// so the read passes through many kinds of field instead of one bulk copy. The registration below
// lists the same members by name, so a change here has to be made there as well.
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
};

}  // namespace ArrayBench

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector3, FIELD(x), FIELD(y), FIELD(z));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
// Each registration names its direct base, and the order runs from base to derived, matching the
// C++ declarations above.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(ArrayBench::Samples, System::Object, FIELD(values));
// Wheel is the one class here registered as serializable, and also the one that is neither a
// component nor a top-level object but sits in another object's fields.
ORVANE_SCRIPT_CLASS(ArrayBench::Wheel, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(radius),
                    FIELD(grip), FIELD(index), FIELD(driven));
ORVANE_SCRIPT_CLASS(ArrayBench::Car, OrvaneEngine::ScriptBehaviour, FIELD(i0), FIELD(i1), FIELD(i2), FIELD(i3),
                    FIELD(i4), FIELD(i5), FIELD(i6), FIELD(i7), FIELD(i8), FIELD(i9), FIELD(f0), FIELD(f1),
                    FIELD(f2), FIELD(f3), FIELD(f4), FIELD(f5), FIELD(f6), FIELD(f7), FIELD(f8), FIELD(f9),
                    FIELD(b0), FIELD(b1), FIELD(b2), FIELD(b3), FIELD(b4), FIELD(d0), FIELD(d1), FIELD(u0),
                    FIELD(u1), FIELD(s0), FIELD(s1), FIELD(v0), FIELD(v1), FIELD(v2), FIELD(v3), FIELD(c0),
                    FIELD(c1), FIELD(t0), FIELD(t1), FIELD(w0), FIELD(w1), FIELD(a0), FIELD(a1), FIELD(wheels));

namespace {

int SilentConsole(int, const char*, va_list) { return 0; }

// 100,000 floats are 400,000 bytes, the amount both array rows report per pass.
constexpr int kFloatCount = 100000;

// The script manager after start-up, built once for the whole run.
void StartRuntime()
{
    // The initialiser of a function static runs once, so every benchmark can call this first,
    // whichever of them are selected. The bool exists only to trigger that, hence the cast to void
    // below.
    static const bool started = [] {
        // The order matters: memory for this thread comes first, then the class registrations, and
        // only then the manager, which is created by its class id.
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        ScriptApi::CurrentDomain();
        SetConsoleLogHook(&SilentConsole);  // the bench assembly lacks most common classes
        auto* manager = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        // The names are handed over before OnAwake() so that the manager has both assemblies by
        // the time it wakes.
        manager->SetAssemblyNames(names);
        manager->OnAwake(1);
        SetStackTraceHook(nullptr);
        // Silence covers start-up only; a line logged during the benchmarks is no longer dropped
        // by SilentConsole.
        SetConsoleLogHook(nullptr);
        return true;
    }();
    (void)started;
}

// The field list comes from the static type T, not from the object's runtime class. The writer
// refers to the local array, so Complete() has to finish the output before that array is returned.
template <class T>
LabeledArray<uint8_t> Written(T* object, ScriptAssetCache* cache)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    TransferScriptFields(transfer, object, ScriptClassOf<T*>(), cache);
    transfer.GetCursor().Complete();
    return bytes;
}

// The bytes must come from Written() for the same T, since the read walks that class's fields over
// them from offset 0 to the end. The reader and transfer are built anew on each call, so their
// setup is part of the measured time.
template <class T>
void ReadInto(T* object, const LabeledArray<uint8_t>& bytes, ScriptAssetCache* cache)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(reader, 0, bytes.size());
    TransferScriptFields(transfer, object, ScriptClassOf<T*>(), cache);
    transfer.GetCursor().End();
}

// A 100k float array read into a field that already holds an array of that
// length (refilled in place).
void BM_ReadFloatArrayField(benchmark::State& state)
{
    StartRuntime();
    auto* cache = new ScriptAssetCache(ScriptClassOf<ArrayBench::Samples*>(), 1);
    auto* source = NewScriptObject<ArrayBench::Samples>();
    source->values = Array<float>::New(kFloatCount);
    // Every element gets its own index as value; up to 99,999 a float holds these exactly.
    for (int i = 0; i < kFloatCount; ++i)
        (*source->values)[static_cast<uintptr_t>(i)] = static_cast<float>(i);
    const LabeledArray<uint8_t> bytes = Written(source, cache);
    // The strong handle keeps the collector from taking the object while the loop runs. It is
    // freed after the last pass.
    uint32_t handle = ScriptApi::NewStrongHandle(source);
    for (auto _ : state) {
        ReadInto(source, bytes, cache);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFloatCount * 4);
    ScriptApi::FreeHandle(handle);
    // The cache is reference counted, so the benchmark gives up its reference instead of deleting
    // it.
    cache->RemoveReference();
}
BENCHMARK(BM_ReadFloatArrayField);

// Baseline: one copy of the same bytes.
void BM_MemcpyFloatArray(benchmark::State& state)
{
    // Both vectors are filled on construction, so their memory has been touched before the first
    // timed copy.
    std::vector<float> source(kFloatCount, 1.5f);
    std::vector<float> target(kFloatCount);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kFloatCount * sizeof(float));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFloatCount * 4);
}
BENCHMARK(BM_MemcpyFloatArray);

// The component of about fifty fields read from its cached read list.
void BM_ReadComponentFields(benchmark::State& state)
{
    StartRuntime();
    auto* cache = new ScriptAssetCache(ScriptClassOf<ArrayBench::Car*>(), 1);
    auto* car = NewScriptObject<ArrayBench::Car>();
    // Strings and arrays are given contents so that the read has something to fill. The Transform
    // and Wheel fields, and the four slots of the wheels array, are not assigned.
    car->s0 = ScriptString::NewUtf8("body");
    car->s1 = ScriptString::NewUtf8("engine");
    car->a0 = Array<int32_t>::New(4);
    car->a1 = Array<float>::New(4);
    car->wheels = Array<ArrayBench::Wheel*>::New(4);
    const LabeledArray<uint8_t> bytes = Written(car, cache);
    uint32_t handle = ScriptApi::NewStrongHandle(car);
    for (auto _ : state) {
        ReadInto(car, bytes, cache);
        benchmark::ClobberMemory();
    }
    // Shows the serialized size beside the time, since it differs from the sizeof(Car) that the
    // copy baseline moves.
    state.counters["bytes"] = static_cast<double>(bytes.size());
    ScriptApi::FreeHandle(handle);
    cache->RemoveReference();
    // Runs after the handle is freed, so that garbage from this row's reads is collected here and
    // not during a later row.
    ScriptApi::CollectGarbage(ScriptApi::MaxGCGeneration());
}
BENCHMARK(BM_ReadComponentFields);

// Baseline: copying the component's field bytes once.
void BM_MemcpyComponentFields(benchmark::State& state)
{
    // The size of the object in memory, with its base part, padding and pointers. What the strings
    // and arrays hold lies elsewhere and is not counted.
    const size_t size = sizeof(ArrayBench::Car);
    std::vector<uint8_t> source(size, 0x5a);
    std::vector<uint8_t> target(size);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_MemcpyComponentFields);

}  // namespace

// Expands to main(), so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
