#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/scripthost/ScriptComponentSearch.h"
#include "scripthost/ScriptComponentTestSupport.h"

// Collecting script components by script class over a hierarchy of 1000 game
// objects (a chain of ten-child fans), each with a transform, an engine
// component and one script component, beside a scalar loop that visits the
// same component lists and compares their class ids.

namespace Racing {
struct Car : OrvaneEngine::ScriptBehaviour {};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::Car, OrvaneEngine::ScriptBehaviour);

namespace {

std::vector<GameObject*>& Hierarchy()
{
    static std::vector<GameObject*> objects;
    if (objects.empty())
    {
        StartSceneRuntime();
        StartScriptHost();
        objects.push_back(MakeGameObject("Root"));
        for (int i = 1; i < 1000; ++i)
            objects.push_back(MakeNode("Node", objects[static_cast<size_t>((i - 1) / 10)]));
        for (GameObject* go : objects)
            AddScript(go, "Car");
    }
    return objects;
}

void BM_GetComponentsInChildrenByScriptClass(benchmark::State& state)
{
    GameObject* root = Hierarchy().front();
    ScriptObject* type = ScriptApi::ClassTypeObject(GameScriptClass("Car"));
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
    ScriptObject* type = ScriptApi::ClassTypeObject(EngineScriptClass("Behaviour"));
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

}  // namespace
BENCHMARK_MAIN();
