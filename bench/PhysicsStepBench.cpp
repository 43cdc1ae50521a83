// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Collision.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Bench {

// Asks for every contact that goes on, with an empty method.
struct StayReceiver : OrvaneEngine::ScriptBehaviour {
    void OnCollisionStay() {}
};

// The same, taking the collision: each call gets a new Collision and its contacts.
struct StayCollisionReceiver : OrvaneEngine::ScriptBehaviour {
    void OnCollisionStay(OrvaneEngine::Collision*) {}
};

}  // namespace Bench

ORVANE_SCRIPT_CLASS(Bench::StayReceiver, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionStay));
ORVANE_SCRIPT_CLASS(Bench::StayCollisionReceiver, OrvaneEngine::ScriptBehaviour, METHOD(OnCollisionStay));

// One second-order physics scene, stepped by the engine and by Bullet alone:
// 1,000 dynamic 1 m boxes in a 10x10x10 grid 1.1 m apart, the lowest layer
// centred at y = 1, over a static 200 x 2 x 200 floor box whose top is at
// y = 0; 300 steps of 1/60 s. The peer engine times the same scene
// (bench/peers/physics1k). Each figure is the time of one step, averaged over
// the 300 steps of a drop: the boxes fall, land and settle, and by the end
// all but a column or so have fallen asleep ("awake_at_end"). The columns
// stand 0.1 m apart: the engine's islands join bodies that touch, so each
// column sleeps once it is still. Bullet alone joins bodies whose padded
// bounds overlap, which makes the whole grid one island that never holds
// still at once: all 1,000 of its boxes are still awake after the 300 steps.

namespace {

constexpr int kGrid = 10;
constexpr float kSpacing = 1.1f;
constexpr float kLowestCentre = 1.0f;
constexpr int kSteps = 300;
constexpr float kStep = 1.0f / 60.0f;
// What the engine's defaults give every body: solver iterations, sleep speeds
// (the kit's default parameters), angular damping, friction of material 0.
constexpr int kSolverIterations = 6;
constexpr float kSleepLinear = 0.15f;
constexpr float kSleepAngular = 0.14f;
constexpr float kAngularDamping = 0.05f;
constexpr float kFriction = 0.6f;

Vector3f BoxCentre(int x, int y, int z)
{
    return Vector3f(x * kSpacing, kLowestCentre + y * kSpacing, z * kSpacing);
}

// ---- The engine -----------------------------------------------------------------

void StartEngineOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartScriptBindings(true);
    auto* physics = static_cast<PhysicsManager*>(
        Object::CreateByClassID(ClassIDs::PhysicsManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    auto* time = static_cast<TimeManager*>(
        Object::CreateByClassID(ClassIDs::TimeManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    SetManagerSlot(kTimeManagerSlot, time);
    // The fixed step as the project settings would store it: fixed step,
    // maximum frame step, time scale.
    const float settings[3] = {kStep, 1.0f / 3.0f, 1.0f};
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.resize(sizeof(settings));
    std::memcpy(bytes.data(), settings, sizeof(settings));
    ReadObjectFromBytes(*time, bytes, kSerializedFileData);
    time->OnAwake(0);
}

GameObject* MakeBox(const char* name, const Vector3f& centre, const Vector3f& size, bool dynamic)
{
    GameObject* go = dynamic ? CreateGameObject(name, {"Transform", "BoxCollider", "Rigidbody"})
                             : CreateGameObject(name, {"Transform", "BoxCollider"});
    go->GetTransform()->SetPosition(centre);
    auto* box = static_cast<BoxCollider*>(go->QueryComponentExact(ClassIDs::BoxCollider));
    box->SetSize(size);
    return go;
}

struct EngineScene {
    std::vector<GameObject*> objects;

    // With a receiver, every box gets a script component of its type.
    explicit EngineScene(System::Type* receiver = nullptr)
    {
        objects.push_back(MakeBox("Floor", Vector3f(0.0f, -1.0f, 0.0f), Vector3f(200.0f, 2.0f, 200.0f), false));
        for (int x = 0; x < kGrid; ++x)
            for (int y = 0; y < kGrid; ++y)
                for (int z = 0; z < kGrid; ++z)
                    objects.push_back(MakeBox("Box", BoxCentre(x, y, z), Vector3f(1.0f, 1.0f, 1.0f), true));
        if (receiver != nullptr)
            for (size_t i = 1; i < objects.size(); ++i)
                Script<OrvaneEngine::GameObject>(objects[i])->AddComponent(receiver);
    }
    ~EngineScene()
    {
        for (GameObject* go : objects)
            DestroyObjectChecked(go, false);
    }
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;
};

// The engine's step as the player loop runs it once per fixed step: simulate,
// write-back and reports, then the interpolation after the fixed-step loop.
void RunEngineDrop(benchmark::State& state, System::Type* receiver)
{
    StartEngineOnce();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    int64_t awake = 0;
    for (auto _ : state) {
        EngineScene scene(receiver);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            CallPlayerLoopHook(hooks.PhysicsFixedStep);
            CallPlayerLoopHook(hooks.PhysicsInterpolate);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
        awake = 0;
        for (GameObject* go : scene.objects)
            if (auto* body = static_cast<Rigidbody*>(go->QueryComponentExact(ClassIDs::Rigidbody)))
                awake += body->IsSleeping() ? 0 : 1;
    }
    state.counters["awake_at_end"] = static_cast<double>(awake);
}

void BM_PhysicsStep1000Boxes(benchmark::State& state) { RunEngineDrop(state, nullptr); }
BENCHMARK(BM_PhysicsStep1000Boxes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same drop with a script on every box with an empty "OnCollisionStay":
// each step reports every touching pair of awake boxes to both sides.
void BM_PhysicsStep1000BoxesStayReceivers(benchmark::State& state)
{
    StartEngineOnce();
    RunEngineDrop(state, TypeOf<Bench::StayReceiver>());
}
BENCHMARK(BM_PhysicsStep1000BoxesStayReceivers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// As above with "OnCollisionStay" taking the Collision, which the script heap
// then allocates for every call, with its array of contacts.
void BM_PhysicsStep1000BoxesStayCollisionReceivers(benchmark::State& state)
{
    StartEngineOnce();
    RunEngineDrop(state, TypeOf<Bench::StayCollisionReceiver>());
}
BENCHMARK(BM_PhysicsStep1000BoxesStayCollisionReceivers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ---- Bullet alone ------------------------------------------------------------------

struct BulletScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(100.0f, 1.0f, 100.0f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BulletScene()
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getSolverInfo().m_numIterations = kSolverIterations;
        Add(floorShape, btVector3(0.0f, -1.0f, 0.0f), 0.0f);
        for (int x = 0; x < kGrid; ++x)
            for (int y = 0; y < kGrid; ++y)
                for (int z = 0; z < kGrid; ++z) {
                    const Vector3f c = BoxCentre(x, y, z);
                    btRigidBody& body = Add(boxShape, btVector3(c.x, c.y, c.z), 1.0f);
                    body.setDamping(0.0f, kAngularDamping);
                    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
                }
    }
    ~BulletScene()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    btRigidBody& Add(btBoxShape& shape, const btVector3& position, float mass)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f)
            shape.calculateLocalInertia(mass, inertia);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(position);
        motionStates.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motionStates.back().get(), &shape, inertia);
        // Bullet multiplies the two bodies' frictions; the engine's material 0
        // gives a pair its friction as is.
        info.m_friction = std::sqrt(kFriction);
        info.m_restitution = 0.0f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    }
};

// Baseline: the same drop on Bullet alone, one Bullet step of exactly 1/60 s
// per step (no sub-steps), the same iterations, sleep speeds and friction.
void BM_RawBulletStep1000Boxes(benchmark::State& state)
{
    StartEngineOnce();  // the same process-wide Bullet settings as the engine's row
    int64_t awake = 0;
    for (auto _ : state) {
        BulletScene scene;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i)
            scene.world.stepSimulation(kStep, 0);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
        awake = 0;
        for (auto& body : scene.bodies)
            awake += body->getInvMass() > 0.0f && body->isActive() ? 1 : 0;
    }
    state.counters["awake_at_end"] = static_cast<double>(awake);
}
BENCHMARK(BM_RawBulletStep1000Boxes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
