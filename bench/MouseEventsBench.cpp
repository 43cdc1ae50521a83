// orvane-test: engine-api
// One frame of the mouse-message sender with 4 cameras over 1,000 box
// colliders, the mouse over one of them, beside the sender's frame over an
// empty scene. Both report the script objects made per frame after the
// first ("allocations per frame").
#include <benchmark/benchmark.h>

#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/SendMouseEvents.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

constexpr int kColliders = 1000;
constexpr int kCameras = 4;
constexpr int kColumns = 40;

// Script objects made since construction, per benchmark iteration.
class AllocationCounter {
public:
    AllocationCounter() : m_Start(ScriptRuntime::Get().Heap().ObjectCount()) {}
    void Report(benchmark::State& state) const
    {
        const double made = static_cast<double>(ScriptRuntime::Get().Heap().ObjectCount() - m_Start);
        state.counters["allocations per frame"] = made / static_cast<double>(state.iterations());
    }

private:
    size_t m_Start;
};

GameObject* Node(const char* name, Vector3f position)
{
    GameObject* go = MakeGameObject(name, false, true);
    go->GetTransform()->Reset();
    go->GetTransform()->SetPosition(position);
    return go;
}

// The script bindings, a physics scene, an input manager with the mouse at
// the screen's centre, and the screen. Once per process.
void StartScene()
{
    static const bool started = [] {
        StartScriptBindings();
        auto* physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        auto* input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        ScreenManager& screen = CreateScreenManager();
        input->SetMousePosition(Vector2f(0.5f * static_cast<float>(screen.GetWidth()),
                                         0.5f * static_cast<float>(screen.GetHeight())));
        return true;
    }();
    (void)started;
}

// A wall of unit boxes 40 wide in front of the cameras, one of them under the
// mouse; four cameras at the same place (each later one clearing depth only).
void BuildCollidersAndCameras()
{
    for (int i = 0; i < kColliders; ++i) {
        const float x = static_cast<float>(i % kColumns - kColumns / 2) * 1.5f;
        const float y = static_cast<float>(i / kColumns - kColliders / kColumns / 2) * 1.5f;
        AddComponentUnchecked(*Node("Box", Vector3f(x, y, 20.0f)), ClassIDs::BoxCollider, nullptr);
    }
    for (int i = 0; i < kCameras; ++i) {
        auto* camera = static_cast<Camera*>(AddComponentByName(*Node("Camera", Vector3f(0.0f, 0.0f, 0.0f)), "Camera"));
        camera->SetDepth(static_cast<float>(i));
        camera->SetClearFlags(i == 0 ? 1 : 3);
    }
}

void RunFrames(benchmark::State& state)
{
    OrvaneEngine::SendMouseEvents::DoSendMouseEvents(false, true);  // the first frame makes the buffers
    const AllocationCounter counter;
    for (auto _ : state)
        OrvaneEngine::SendMouseEvents::DoSendMouseEvents(false, true);
    counter.Report(state);
}

void BM_SendMouseEventsEmptyScene(benchmark::State& state)
{
    StartScene();
    RunFrames(state);
}
BENCHMARK(BM_SendMouseEventsEmptyScene);

void BM_SendMouseEvents4Cameras1000Colliders(benchmark::State& state)
{
    StartScene();
    static const bool built = [] {
        BuildCollidersAndCameras();
        return true;
    }();
    (void)built;
    RunFrames(state);
}
BENCHMARK(BM_SendMouseEvents4Cameras1000Colliders);

}  // namespace

BENCHMARK_MAIN();
