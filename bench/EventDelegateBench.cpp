// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "MallocCounter.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "scripthost/bindings/BindingTestSupport.h"

// The toolkit's saved callbacks beside the calls they stand for: a list of
// 10 named parameterless delegates (each a direct handler after its first
// run) run by EventDelegate::Execute beside calling those 10 handlers
// directly; one delegate whose method takes an int from a Parameter (looked
// up, checked and passed through reflection) beside a delegate of an int
// carrying that int to the same method.
namespace EventDelegateBench {

namespace OE = OrvaneEngine;
using Pelk::EventDelegate;

// Component whose two methods do almost nothing, so a run's time is mostly the path that reaches
// them.
struct Counter : OE::ScriptBehaviour {
    int32_t ticks = 0;
    // Wider than the argument because every run adds 3: an int32_t would overflow after about 716
    // million runs.
    int64_t sum = 0;
    void Tick() { ++ticks; }
    void Take(int32_t value) { sum += value; }
};

class IntHandler : public DelegateType<IntHandler, int32_t> {};

}  // namespace EventDelegateBench

// The names registered here are the strings SceneOnce looks up, so renaming Tick or Take means
// changing those strings as well.
ORVANE_SCRIPT_CLASS(EventDelegateBench::Counter, OrvaneEngine::ScriptBehaviour, FIELD(ticks), FIELD(sum),
                    METHOD(Tick), METHOD(Take));
ORVANE_SCRIPT_CLASS(EventDelegateBench::IntHandler, System::MulticastDelegate);

namespace EventDelegateBench {

namespace {

constexpr int kEntries = 10;

// Both sides of each comparison share targets: list entry i and handlers[i] call Tick on
// counters[i], and withInt and intHandler call Take on counters[0].
struct Scene {
    std::vector<Counter*> counters;
    // Strong handles keep what only this scene refers to.
    std::vector<uint32_t> handles;
    EventDelegate::List* list = nullptr;
    std::vector<EventDelegate::Handler*> handlers;
    EventDelegate* withInt = nullptr;
    IntHandler* intHandler = nullptr;
};

// Hands the pointer back so a creation can be held and stored in one expression. Nothing here
// frees the handles, so what they hold stays held until the process ends.
template <class T>
T* Hold(Scene& scene, T* object)
{
    scene.handles.push_back(ScriptRuntime::Get().Handles().NewStrong(object));
    return object;
}

// Whichever benchmark runs first builds the scene, before its timed loop; the others get the same
// one, so counts carry over from one benchmark to the next.
Scene& SceneOnce()
{
    static Scene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    scene = new Scene;
    StartScriptBindings(true);
    ScriptClass* counterClass = ScriptClassOf<Counter*>();
    ScriptMethod* tick = counterClass->FindMethod("Tick", 0, kSearchInstanceOnly);
    ScriptMethod* take = counterClass->FindMethod("Take", 1, kSearchInstanceOnly);
    scene->list = Hold(*scene, NewScriptObject<EventDelegate::List>());
    for (int i = 0; i < kEntries; ++i)
    {
        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8("Counter"));
        auto* counter = static_cast<Counter*>(go->AddComponent(TypeOf<Counter>()));
        scene->counters.push_back(counter);
        // The entry itself takes no handle, since the held list refers to it; the handler on the
        // next line sits only in a native vector and needs one.
        scene->list->Add(EventDelegate::New(counter, ScriptString::NewUtf8("Tick")));
        scene->handlers.push_back(Hold(*scene, EventDelegate::Handler::New(counter, tick)));
    }
    Counter* first = scene->counters[0];
    scene->withInt = Hold(*scene, EventDelegate::New(first, ScriptString::NewUtf8("Take")));
    // Box reads the value through a pointer, hence the named local. The baseline passes 3 too, so
    // both paths give Take the same work.
    const int32_t three = 3;
    (*scene->withInt->get_parameters())[0] =
        EventDelegate::Parameter::New(ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &three));
    scene->intHandler = Hold(*scene, IntHandler::New(first, take));
    // The first runs make the handlers and the argument array.
    EventDelegate::Execute(scene->list);
    scene->withInt->Execute();
    return *scene;
}

// The before count has to be read after SceneOnce, or the set-up's allocations would count against
// the loop. The double division keeps rare ones visible: 1 allocation in 1,000 iterations gives
// 0.001, which still fails the run.
void CountMallocs(benchmark::State& state, uint64_t before)
{
    const double perRun = static_cast<double>(t_MallocCalls - before) / static_cast<double>(state.iterations());
    state.counters["mallocs/run"] = perRun;
    if (perRun > 0.0)
        state.SkipWithError("the run allocates");
}

void BM_ExecuteListOf10Handlers(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    const uint64_t before = t_MallocCalls;
    for (auto _ : state)
    {
        EventDelegate::Execute(scene.list);
        benchmark::ClobberMemory();
    }
    CountMallocs(state, before);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ExecuteListOf10Handlers);

void BM_BaselineCall10Handlers(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    for (auto _ : state)
    {
        for (EventDelegate::Handler* handler : scene.handlers)
            handler->Invoke();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BaselineCall10Handlers);

void BM_ExecuteIntParameter(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    const uint64_t before = t_MallocCalls;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.withInt->Execute());
        benchmark::ClobberMemory();
    }
    CountMallocs(state, before);
}
BENCHMARK(BM_ExecuteIntParameter);

void BM_BaselineIntDelegateCall(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    int32_t three = 3;
    for (auto _ : state)
    {
        // Makes the compiler treat three as possibly changed, so the argument is not folded into a
        // constant.
        benchmark::DoNotOptimize(three);
        scene.intHandler->Invoke(three);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineIntDelegateCall);

}  // namespace

}  // namespace EventDelegateBench

BENCHMARK_MAIN();
