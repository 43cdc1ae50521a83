// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <array>

#include "MallocCounter.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/EventRouting.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scripthost/bindings/BindingTestSupport.h"

// Routing one event to the five click handlers of a game object
// (EventRouting::Execute: the handlers collected from the object's
// components, each called through the routing's handler function) beside
// the same five handler calls made directly on handlers already in hand.
// Either way each call reaches the handler's own method through the
// runtime, as a call through a script interface does.

namespace RoutingBench {

class IClickHandler : public ScriptObject {
public:
    void OnClick(ScriptObject* eventData);
};

struct Clickable : OrvaneEngine::ScriptBehaviour {
    int32_t clicks;
    void OnClick(ScriptObject*) { ++clicks; }
};

struct ClickData : System::Object {};

}  // namespace RoutingBench

ORVANE_SCRIPT_INTERFACE(RoutingBench::IClickHandler, ABSTRACT_METHOD(OnClick, void(ScriptObject*)));
ORVANE_SCRIPT_CLASS(RoutingBench::Clickable, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(RoutingBench::IClickHandler),
                    FIELD(clicks), METHOD(OnClick));
ORVANE_SCRIPT_CLASS(RoutingBench::ClickData, System::Object);

namespace RoutingBench {

// The implementing method, looked up once (every handler here is a Clickable).
void IClickHandler::OnClick(ScriptObject* eventData)
{
    static ScriptMethod* const method = ScriptClassOf<Clickable*>()->FindMethod("OnClick", 1, 0);
    void* args[] = {eventData};
    ScriptRuntime::Get().Invoke(method, this, args, nullptr);
}

}  // namespace RoutingBench

namespace {

using RoutingBench::Clickable;
using RoutingBench::IClickHandler;
constexpr int kHandlers = 5;

void Click(IClickHandler* handler, ScriptObject* eventData) { handler->OnClick(eventData); }

struct Scene {
    OrvaneEngine::GameObject* target = nullptr;
    std::array<Clickable*, kHandlers> handlers{};
    OrvaneEngine::HandlerFunction<IClickHandler>* click = nullptr;
    RoutingBench::ClickData* record = nullptr;
};

// A game object with a transform and five click handlers; the function and
// the record are held by strong handles.
Scene& TheScene()
{
    static Scene scene = [] {
        StartScriptBindings(true);
        Scene made;
        GameObject* go = MakeGameObject("Button", false);
        made.target = Script<OrvaneEngine::GameObject>(go);
        for (Clickable*& handler : made.handlers)
            handler = static_cast<Clickable*>(made.target->AddComponent(TypeOf<Clickable>()));
        made.click = OrvaneEngine::HandlerFunction<IClickHandler>::New(&Click);
        made.record = NewScriptObject<RoutingBench::ClickData>();
        ScriptRuntime::Get().Handles().NewStrong(made.click);
        ScriptRuntime::Get().Handles().NewStrong(made.record);
        return made;
    }();
    return scene;
}

void BM_ExecuteToFiveHandlers(benchmark::State& state)
{
    Scene& scene = TheScene();
    // Warm-up: the pools fill and the engine calls resolve.
    OrvaneEngine::EventRouting::Execute<IClickHandler>(scene.target, scene.record, scene.click);
    const uint64_t mallocsBefore = t_MallocCalls;
    const size_t objectsBefore = ScriptRuntime::Get().Heap().ObjectCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            OrvaneEngine::EventRouting::Execute<IClickHandler>(scene.target, scene.record, scene.click));
    if (t_MallocCalls != mallocsBefore || ScriptRuntime::Get().Heap().ObjectCount() != objectsBefore)
        state.SkipWithError("routing allocated after warm-up");
    if (scene.handlers[0]->clicks == 0)
        state.SkipWithError("no handler was called");
}
BENCHMARK(BM_ExecuteToFiveHandlers);

void BM_FiveDirectHandlerCalls(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
    {
        for (Clickable* handler : scene.handlers)
            static_cast<IClickHandler*>(static_cast<ScriptObject*>(handler))->OnClick(scene.record);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FiveDirectHandlerCalls);

}  // namespace

BENCHMARK_MAIN();
