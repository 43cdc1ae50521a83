/*
 * Times the mapping between engine class IDs and script wrapper classes in both directions, beside
 * a plain array read and a plain binary search. The two lookup benchmarks share the manager from
 * Manager(), so the first of them to run builds it, ahead of its timed loop. All four loops cycle
 * through eight prepared keys, which keeps the choice of key equally cheap in every row.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"

// Wrapper classes for a few engine classes, so that both tables have entries.
namespace OrvaneEngine {
class Component : public Object {};
class Behaviour : public Component {};
class Renderer : public Component {};
class Transform : public Component {};
class GameObject : public Object {};
class Camera : public Behaviour {};
class Light : public Behaviour {};
class MeshFilter : public Component {};
}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Renderer, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::GameObject, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Camera, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Light, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::MeshFilter, OrvaneEngine::Component);

namespace {

// Swallows console messages while the manager starts up; Manager() installs it and takes it out
// again.
int SilentConsole(int, const char*, va_list) { return 0; }

// The manager after start-up, built once for the whole run.
ScriptingManager& Manager()
{
    // A function-local static runs its initialiser once, on the first call. The manager is not
    // deleted and lives until the process ends.
    static ScriptingManager* manager = [] {
        // The order matters: memory and the class registrations come first, because the manager
        // itself is then created by class ID.
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        SetConsoleLogHook(&SilentConsole);  // the bench assembly lacks most common classes
        auto* created = static_cast<ScriptingManager*>(Object::CreateByClassID(
            ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        // Set before OnAwake, so the assembly list is in place when the manager awakes.
        created->SetAssemblyNames(names);
        created->OnAwake(1);
        SetStackTraceHook(nullptr);
        SetConsoleLogHook(nullptr);
        return created;
    }();
    return *manager;
}

// Has to keep eight entries, since the loops wrap their index with & 7: i = 9 reads entry 1,
// Camera. MeshRenderer, AudioSource and Rigidbody are looked up too, although no wrapper for them
// is declared above.
const ClassID kLookedUp[] = {ClassIDs::MeshRenderer, ClassIDs::Camera, ClassIDs::Transform, ClassIDs::GameObject,
                             ClassIDs::Light, ClassIDs::MeshFilter, ClassIDs::AudioSource, ClassIDs::Rigidbody};

void BM_WrapperClassForClassID(benchmark::State& state)
{
    ScriptingManager& manager = Manager();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.WrapperClassForClassID(kLookedUp[i++ & 7]));
}
BENCHMARK(BM_WrapperClassForClassID);

void BM_ClassIDForScriptClass(benchmark::State& state)
{
    ScriptingManager& manager = Manager();
    std::vector<ScriptClass*> classes;
    // Resolved ahead of the loop, so that only the way back from class to ID is timed.
    for (ClassID classID : kLookedUp)
        classes.push_back(manager.WrapperClassForClassID(classID));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.ClassIDForScriptClass(classes[i++ & 7]));
}
BENCHMARK(BM_ClassIDForScriptClass);

// Baselines: a plain array read and a plain binary search over eight sorted pairs.
void BM_PlainArrayIndexBaseline(benchmark::State& state)
{
    // The class ID is used as the index with no bounds check, so the size has to exceed each ID in
    // kLookedUp.
    std::vector<void*> table(256, nullptr);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.data());
        benchmark::DoNotOptimize(table[static_cast<size_t>(kLookedUp[i++ & 7])]);
    }
}
BENCHMARK(BM_PlainArrayIndexBaseline);

void BM_PlainBinarySearchBaseline(benchmark::State& state)
{
    std::vector<std::pair<uintptr_t, int>> pairs;
    // The keys rise from 0x1000 to 0x11C0 in steps of 64, which gives lower_bound the sorted range
    // it needs.
    for (int k = 0; k < 8; ++k)
        pairs.emplace_back(static_cast<uintptr_t>(0x1000 + 64 * k), k);
    size_t i = 0;
    for (auto _ : state)
    {
        const uintptr_t wanted = pairs[i++ & 7].first;
        const auto it = std::lower_bound(pairs.begin(), pairs.end(), wanted,
                                         [](const auto& entry, uintptr_t key) { return entry.first < key; });
        // The wanted key is taken from the vector itself, so the search cannot end at end() and
        // the iterator can be read.
        benchmark::DoNotOptimize(it->second);
    }
}
BENCHMARK(BM_PlainBinarySearchBaseline);

}  // namespace

BENCHMARK_MAIN();
