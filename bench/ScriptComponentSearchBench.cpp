// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptComponentSearch.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Searching components by script class over a hierarchy of 1000 game objects
// (a chain of ten-child fans), each with a transform, an engine component and
// one script component:
// - collecting them, beside a scalar loop that visits the same component
//   lists and compares their class ids;
// - the first component of a script class from a script (GetComponent<T>),
//   beside the engine's own lookup of the same component;
// - the script-side subtree search (GetComponentInSubtree) for a component
//   only the last object in depth-first order holds, beside the engine's
//   recursive search of the same tree.

namespace Racing {
struct Car : OrvaneEngine::ScriptBehaviour {};
struct Flag : OrvaneEngine::ScriptBehaviour {};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::Car, OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(Racing::Flag, OrvaneEngine::ScriptBehaviour);

namespace {

ScriptObject* TypeObjectOf(ScriptClass* klass) { return ScriptApi::ClassTypeObject(klass); }

std::vector<GameObject*>& Hierarchy()
{
    static std::vector<GameObject*> objects;
    if (objects.empty())
    {
        StartScriptBindings(true);
        objects.push_back(MakeGameObject("Root"));
        for (int i = 1; i < 1000; ++i)
        {
            GameObject* go = MakeGameObject("Node");
            SetParentOf(go, objects[static_cast<size_t>((i - 1) / 10)]);
            objects.push_back(go);
        }
        for (GameObject* go : objects)
            ScriptAddComponentWithType(*go, TypeObjectOf(ScriptClassOf<Racing::Car*>()));
        // Node 999 is the last in depth-first child order (Root, 10, 100, 999).
        ScriptAddComponentWithType(*objects.back(), TypeObjectOf(ScriptClassOf<Racing::Flag*>()));
    }
    return objects;
}

void BM_GetComponentsInChildrenByScriptClass(benchmark::State& state)
{
    GameObject* root = Hierarchy().front();
    ScriptObject* type = TypeObjectOf(ScriptClassOf<Racing::Car*>());
    for (auto _ : state)
    {
        ScriptArray* found = GetComponentsForScript(*root, type, true, true, false, false);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GetComponentsInChildrenByScriptClass)->Unit(benchmark::kMicrosecond);

void BM_GetComponentsInChildrenByEngineClass(benchmark::State& state)
{
    GameObject* root = Hierarchy().front();
    ScriptObject* type = TypeObjectOf(ScriptClassOf<OrvaneEngine::Behaviour*>());
    for (auto _ : state)
    {
        ScriptArray* found = GetComponentsForScript(*root, type, true, true, false, false);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GetComponentsInChildrenByEngineClass)->Unit(benchmark::kMicrosecond);

// Baseline: the same game objects' component lists walked in a plain loop.
void BM_BaselineComponentListScan(benchmark::State& state)
{
    const std::vector<GameObject*>& objects = Hierarchy();
    for (auto _ : state)
    {
        int matches = 0;
        for (GameObject* go : objects)
            for (const GameObject::ComponentPair& entry : go->GetComponentListInternal())
                matches += entry.classID == ClassIDs::ScriptBehaviour ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    }
}
BENCHMARK(BM_BaselineComponentListScan)->Unit(benchmark::kMicrosecond);

// ---- The first component of a class ----

void BM_ScriptGetComponentOfT(benchmark::State& state)
{
    auto* go = static_cast<OrvaneEngine::GameObject*>(ObjectToScriptWrapper(Hierarchy()[500]));
    for (auto _ : state)
    {
        Racing::Car* car = go->GetComponent<Racing::Car>();
        benchmark::DoNotOptimize(car);
    }
}
BENCHMARK(BM_ScriptGetComponentOfT);

// Baseline: the engine's lookup of the same component by its script class.
void BM_EngineGetComponentOfClass(benchmark::State& state)
{
    GameObject* go = Hierarchy()[500];
    ScriptClass* klass = ScriptClassOf<Racing::Car*>();
    for (auto _ : state)
    {
        ScriptObject* car = GetComponentOfClass(*go, klass);
        benchmark::DoNotOptimize(car);
    }
}
BENCHMARK(BM_EngineGetComponentOfClass);

// ---- Depth-first search of the subtree, the match at the end ----

void BM_ScriptGetComponentInSubtree1000(benchmark::State& state)
{
    auto* root = static_cast<OrvaneEngine::GameObject*>(ObjectToScriptWrapper(Hierarchy().front()));
    for (auto _ : state)
    {
        Racing::Flag* flag = root->GetComponentInSubtree<Racing::Flag>();
        benchmark::DoNotOptimize(flag);
    }
    if (root->GetComponentInSubtree<Racing::Flag>() == nullptr)
        state.SkipWithError("the flag was not found");
}
BENCHMARK(BM_ScriptGetComponentInSubtree1000)->Unit(benchmark::kMicrosecond);

ScriptObject* EngineSearch(GameObject& go, ScriptClass* klass)
{
    if (go.IsActiveInHierarchy())
        if (ScriptObject* found = GetComponentOfClass(go, klass))
            return found;
    Transform* transform = go.GetTransform();
    for (int i = 0; i < transform->GetChildCount(); ++i)
        if (ScriptObject* found = EngineSearch(transform->ChildAt(i)->GetGameObject(), klass))
            return found;
    return nullptr;
}

// Baseline: the engine's recursive search of the same tree.
void BM_EngineRecursiveSearch1000(benchmark::State& state)
{
    GameObject* root = Hierarchy().front();
    ScriptClass* klass = ScriptClassOf<Racing::Flag*>();
    for (auto _ : state)
    {
        ScriptObject* flag = EngineSearch(*root, klass);
        benchmark::DoNotOptimize(flag);
    }
    if (EngineSearch(*root, klass) == nullptr)
        state.SkipWithError("the flag was not found");
}
BENCHMARK(BM_EngineRecursiveSearch1000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
