/*
 * Runs three pairs of benchmarks, each setting an engine operation against a plain equivalent,
 * after main has brought up the allocator and the class registry. Both type-test benchmarks draw
 * the same class pairs, and both lookup benchmarks build the same kind of object population, so
 * each pair does like work. Preparation comes before the timed loops and is not measured. Results
 * are also given as items per second, which makes the two sides of a pair directly comparable.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/EditorExtension.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

// The object registry's hot paths beside plain baselines: type tests against a
// flat bool table, id lookups against std::unordered_map, and object creation
// with destruction against malloc + free of the same size.

namespace {

constexpr int kPairs = 4096;
constexpr int kLiveObjects = 100000;
constexpr int kLookups = 4096;

struct Pair {
    ClassID derived;
    ClassID base;
};

// Draws both sides of each pair from the registered classes derived from Object. The fixed seed
// gives both benchmarks the same pairs. The classes must be registered first, as an empty list
// would make the modulo divide by zero.
std::vector<Pair> MakePairs()
{
    LabeledArray<ClassID> recorded{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(ClassIDs::Object, recorded, false);
    std::mt19937 random(7);
    std::vector<Pair> pairs(kPairs);
    for (Pair& pair : pairs)
        pair = {recorded[random() % recorded.size()], recorded[random() % recorded.size()]};
    return pairs;
}

void BM_IsDerivedFrom(benchmark::State& state)
{
    const std::vector<Pair> pairs = MakePairs();
    for (auto _ : state)
    {
        int hits = 0;
        for (const Pair& pair : pairs)
            hits += Object::IsDerivedFrom(pair.derived, pair.base);
        // Using the sum keeps the compiler from dropping the tests whose results it adds up.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_IsDerivedFrom);

void BM_PlainArrayLookup(benchmark::State& state)
{
    const std::vector<Pair> pairs = MakePairs();
    std::vector<uint8_t> table(kClassIDCount * kClassIDCount);
    // One row per derived class, one column per base. If the count were 100, index 305 would be
    // derived 3 and base 5, which the lookup below finds again as 3 * 100 + 5.
    for (int i = 0; i < kClassIDCount * kClassIDCount; ++i)
        table[i] = Object::IsDerivedFrom(i / kClassIDCount, i % kClassIDCount);
    for (auto _ : state)
    {
        int hits = 0;
        for (const Pair& pair : pairs)
            hits += table[pair.derived * kClassIDCount + pair.base];
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_PlainArrayLookup);

// 100k live objects; the ids to look up are a random sample of them.
struct LiveObjects {
    // Owned by this struct: made and registered in the constructor, destroyed in the destructor,
    // both outside the timed loops.
    std::vector<Object*> objects;
    std::vector<InstanceID> probes;

    LiveObjects()
    {
        for (int i = 0; i < kLiveObjects; ++i)
            objects.push_back(Object::CreateByClassID(ClassIDs::EditorExtension, 0, MemoryLabel::BaseObject,
                                                      ObjectCreationMode::Register));
        std::mt19937 random(11);
        // Ids are drawn with replacement, so some may repeat, but each belongs to a live object
        // and every lookup is a hit.
        for (int i = 0; i < kLookups; ++i)
            probes.push_back(objects[random() % objects.size()]->GetInstanceID());
    }
    ~LiveObjects()
    {
        for (Object* object : objects)
            DestroyObjectAndFree(object);
    }
};

void BM_FindInstanceID(benchmark::State& state)
{
    LiveObjects live;
    for (auto _ : state)
        for (InstanceID id : live.probes)
            benchmark::DoNotOptimize(Object::FindInstanceID(id));
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_FindInstanceID);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    LiveObjects live;
    std::unordered_map<InstanceID, Object*> map;
    // Holds every live object, so find never returns end() for a probe and its result can be
    // dereferenced unchecked.
    for (Object* object : live.objects)
        map.emplace(object->GetInstanceID(), object);
    for (auto _ : state)
        for (InstanceID id : live.probes)
            benchmark::DoNotOptimize(map.find(id)->second);
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_UnorderedMapLookup);

// Each object is destroyed before the next is made, so this times a single create and destroy and
// not a growing registry.
void BM_CreateByClassIDAndDestroy(benchmark::State& state)
{
    for (auto _ : state)
    {
        Object* object = Object::CreateByClassID(ClassIDs::EditorExtension, 0, MemoryLabel::BaseObject,
                                                 ObjectCreationMode::Register);
        benchmark::DoNotOptimize(object);
        DestroyObjectAndFree(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateByClassIDAndDestroy);

void BM_MallocFreeSameSize(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* block = std::malloc(sizeof(EditorExtension));
        // Lets the pointer escape, since a compiler may otherwise remove a malloc and free whose
        // block is never used.
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocFreeSameSize);

}  // namespace

// Written out in place of BENCHMARK_MAIN because the runtime must be up before any benchmark
// creates an object or asks about a class: the thread's allocator state first, then the init
// callbacks, then the class list and its registration.
int main(int argc, char** argv)
{
    GetAllocationManager().ThreadInitialize();
    RunRuntimeInitCallbacks();
    RegisterClassList();
    RegisterAllClasses();
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; anything left over ends the run with 1
    // before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
