// orvane-test: game-scripts
#include <benchmark/benchmark.h>

#include <set>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/FixedBehaviourManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/TagManager.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/Car/CarEngine.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/CarWheel.h"
#include "scripthost/bindings/BindingTestSupport.h"

// One physics step of a scene with one car resting on the ground (every
// wheel takes its worst case, ten tyre sub-steps), beside the same step with
// the car's scripts disabled: the difference is what the wheels, the engine
// and the set-up cost a car each step.

namespace {

namespace OE = OrvaneEngine;

struct Scene {
    PhysicsManager* physics = nullptr;
    Rigidbody* body = nullptr;
    GameObject* car = nullptr;
    OE::ScriptBehaviour* scripts[6] = {};
};

GameObject* Node(const char* name, GameObject* parent = nullptr)
{
    GameObject* go = CreateGameObjectWithTransform(name);
    if (parent != nullptr)
        SetParentOf(go, parent);
    return go;
}

template <class T>
T* AddTo(GameObject* go, const char* className)
{
    return dynamic_cast<T*>(AddComponentByName(*go, className));
}

template <class T>
T* AddScript(GameObject* go)
{
    return static_cast<T*>(Script<OE::GameObject>(go)->AddComponent(TypeOf<T>()));
}

// A fixed step with the car's body kept awake, so that both benchmarks
// simulate it (without its scripts it would rest on its box and sleep).
void FixedStep(Scene& scene)
{
    scene.body->WakeUp();
    FixedBehaviourManagerInstance().Update();
    scene.physics->FixedStep();
}

Scene& SceneOnce()
{
    static Scene scene;
    if (scene.physics != nullptr)
        return scene;
    StartScriptBindings(true);
    scene.physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    SetManagerSlot(kPhysicsManagerSlot, scene.physics);
    scene.physics->OnAwake(0);
    SetManagerSlot(kTagManagerSlot, CreateSceneObject<TagManager>(ClassIDs::TagManager));
    RegisterDefaultTagsAndLayers();
    GameObject* ground = Node("Ground");
    ground->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    AddTo<BoxCollider>(ground, "BoxCollider")->SetSize({40, 1, 40});

    GameObject* car = scene.car = Node("Car");
    car->GetTransform()->SetLocalPosition({0, 0.62f, 0});
    scene.body = AddTo<Rigidbody>(car, "Rigidbody");
    AddTo<BoxCollider>(car, "BoxCollider")->SetSize({1.6f, 0.3f, 4.0f});
    auto* setup = AddScript<Racing::CarSetup>(car);
    setup->wheels = Array<Racing::CarWheel*>::New(4);
    const Vector3f at[4] = {{-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
    for (int i = 0; i < 4; ++i)
    {
        GameObject* go = Node("Wheel", car);
        go->GetTransform()->SetLocalPosition(at[i]);
        auto* wheel = AddScript<Racing::CarWheel>(go);
        wheel->wheelModel = Script<OE::GameObject>(Node("Model", go));
        wheel->axle = i < 2 ? 0 : 1;
        (*setup->wheels)[static_cast<uintptr_t>(i)] = wheel;
        scene.scripts[i] = wheel;
    }
    scene.scripts[4] = setup;
    scene.scripts[5] = AddScript<Racing::CarEngine>(car);
    // The fixed clock for the scripts, then a second of settling.
    static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot)).NextFixedStep();
    for (int i = 0; i < 50; ++i)
        FixedStep(scene);
    return scene;
}

void EnableScripts(Scene& scene, bool enabled)
{
    for (OE::ScriptBehaviour* script : scene.scripts)
        script->set_enabled(enabled);
}

// Live blocks of every label allocator, and script objects.
size_t LiveAllocations()
{
    std::set<BaseAllocator*> allocators;
    for (int32_t label = 0; label < kBuiltinMemoryLabelCount; ++label)
        if (BaseAllocator* allocator = GetAllocationManager().GetAllocator(static_cast<MemoryLabel>(label)))
            allocators.insert(allocator);
    size_t live = ScriptRuntime::Get().Heap().ObjectCount();
    for (BaseAllocator* allocator : allocators)
        live += allocator->GetLiveAllocationCount();
    return live;
}

void BM_CarStep(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    EnableScripts(scene, true);
    FixedStep(scene);
    for (auto _ : state)
        FixedStep(scene);
}
BENCHMARK(BM_CarStep);

void BM_CarStepScriptsDisabled(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    EnableScripts(scene, false);
    FixedStep(scene);
    for (auto _ : state)
        FixedStep(scene);
    EnableScripts(scene, true);
}
BENCHMARK(BM_CarStepScriptsDisabled);

// The four wheels' steps alone in their worst case (ten sub-steps of two
// tyre forces each), and the blocks they leave allocated per step. No
// simulation runs between them, so the car stays where the steps above left
// it (this benchmark comes last: the forces it adds are never simulated).
void BM_WorstCaseWheelSteps(benchmark::State& state)
{
    Scene& scene = SceneOnce();
    EnableScripts(scene, true);
    auto** wheels = reinterpret_cast<Racing::CarWheel**>(scene.scripts);
    // Back on its wheels (the benchmark before let it fall onto its box).
    scene.car->GetTransform()->SetPosition(Vector3f(0.0f, 0.6f, 0.0f));
    scene.car->GetTransform()->SetRotation(Quaternionf());
    // Creeping sideways and forward: every sub-step runs the whole tyre model.
    const size_t before = LiveAllocations();
    for (auto _ : state)
    {
        scene.body->SetVelocity(Vector3f(0.3f, 0.0f, 0.4f));
        for (int i = 0; i < 4; ++i)
        {
            wheels[i]->angularVelocity = 0.0f;
            wheels[i]->FixedUpdate();
        }
    }
    state.counters["sub-steps"] = wheels[0]->slipResolution;
    state.counters["allocations per step"] =
        static_cast<double>(LiveAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorstCaseWheelSteps);

}  // namespace

BENCHMARK_MAIN();
