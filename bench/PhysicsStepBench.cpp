#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"

// The anchor scene: 1,000 dynamic 1 m boxes in a 10x10x10 grid 1.1 m apart,
// the lowest layer centred at y = 1, over a static 200x2x200 floor box whose
// top is at y = 0; 300 steps of 1/60 s.
namespace {

constexpr int kGridSide = 10;
constexpr float kSpacing = 1.1f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSteps = 300;

Vector3f GridPosition(int i)
{
    const int x = i % kGridSide, y = (i / kGridSide) % kGridSide, z = i / (kGridSide * kGridSide);
    return {x * kSpacing, 1.0f + y * kSpacing, z * kSpacing};
}

struct Engine {
    TimeManager* time = nullptr;
    PhysicsManager* manager = nullptr;
};

// The engine with a fixed step of 1/60 s.
Engine& StartEngineOnce()
{
    static Engine engine;
    if (engine.manager != nullptr)
        return engine;
    StartSceneRuntime();
    engine.time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*engine.time, bytes, kSerializedFileData);
    // "Fixed Timestep" is the manager's first field.
    std::memcpy(bytes.data() + bytes.size() - 12, &kStep, sizeof(kStep));
    ReadObjectFromBytes(*engine.time, bytes, kSerializedFileData);
    engine.time->OnAwake(0);
    SetManagerSlot(kTimeManagerSlot, engine.time);
    engine.manager = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
    SetManagerSlot(kPhysicsManagerSlot, engine.manager);
    engine.manager->OnAwake(0);
    return engine;
}

GameObject* MakeBox(const Vector3f& position, const Vector3f& size, bool dynamic)
{
    GameObject* go = CreateGameObjectWithTransform("Box");
    go->GetTransform()->SetLocalPosition(position);
    if (dynamic)
        AddComponentByName(*go, "Rigidbody");
    auto* box = static_cast<BoxCollider*>(AddComponentByName(*go, "BoxCollider"));
    box->SetSize(size);
    return go;
}

// The engine's step as the player loop runs it: simulate, write-back, reports,
// then interpolation.
void BM_EngineStepAnchorScene(benchmark::State& state)
{
    Engine& engine = StartEngineOnce();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<GameObject*> objects;
        objects.push_back(MakeBox({0.0f, -1.0f, 0.0f}, {200.0f, 2.0f, 200.0f}, false));
        for (int i = 0; i < kGridSide * kGridSide * kGridSide; ++i)
            objects.push_back(MakeBox(GridPosition(i), {1.0f, 1.0f, 1.0f}, true));
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step) {
            engine.manager->FixedStep();
            engine.manager->InterpolatePoses();
        }
        state.PauseTiming();
        for (GameObject* go : objects)
            DestroyGameObject(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EngineStepAnchorScene)->Unit(benchmark::kMillisecond);

// The same scene on Bullet alone: one box shape a body, the kit's solver
// iterations, sleep speeds, damping, friction and bounce threshold.
void BM_BulletStepAnchorScene(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
        world.setGravity({0.0f, -9.81f, 0.0f});
        world.getSolverInfo().m_numIterations = 6;
        world.getSolverInfo().m_restitutionVelocityThreshold = 2.0f;
        btBoxShape floorShape({100.0f, 1.0f, 100.0f});
        btBoxShape boxShape({0.5f, 0.5f, 0.5f});
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        auto add = [&](btCollisionShape& shape, float mass, const btVector3& position) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f)
                shape.calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
            info.m_startWorldTransform.setOrigin(position);
            info.m_friction = 0.6f;
            info.m_restitution = 0.0f;
            info.m_angularDamping = 0.05f;
            info.m_linearSleepingThreshold = 0.15f;
            info.m_angularSleepingThreshold = 0.14f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        };
        add(floorShape, 0.0f, {0.0f, -1.0f, 0.0f});
        for (int i = 0; i < kGridSide * kGridSide * kGridSide; ++i) {
            const Vector3f p = GridPosition(i);
            add(boxShape, 1.0f, {p.x, p.y, p.z});
        }
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            world.stepSimulation(kStep, 0);
        state.PauseTiming();
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        bodies.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BulletStepAnchorScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
