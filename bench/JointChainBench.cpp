// orvane-test: engine-api
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/HingeJoint.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

// A chain of 100 links hinged end to end, stepped by the engine and by Bullet
// alone: each link a 1 x 0.2 x 0.2 m box of 1 kg, laid out along x from the
// origin, the first hinged to the world at its left end, every other to the
// one before it; all hinges turn about z. The chain falls from the horizontal
// and swings for 300 steps of 1/60 s. Each figure is the time of one step,
// averaged over the 300 steps.

namespace {

constexpr int kLinks = 100;
constexpr int kSteps = 300;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLinkLength = 1.0f;
constexpr float kLinkWidth = 0.2f;
// The solver iterations the engine's scene runs with joints in it.
constexpr int kSolverIterations = 10;
constexpr float kAngularDamping = 0.05f;

float LinkCentreX(int link) { return (link + 0.5f) * kLinkLength; }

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
    const float settings[3] = {kStep, 1.0f / 3.0f, 1.0f};
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.resize(sizeof(settings));
    std::memcpy(bytes.data(), settings, sizeof(settings));
    ReadObjectFromBytes(*time, bytes, kSerializedFileData);
    time->OnAwake(0);
}

struct EngineChain {
    std::vector<GameObject*> links;

    EngineChain()
    {
        Rigidbody* previous = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            GameObject* go = CreateGameObject("Link", {"Transform", "BoxCollider", "Rigidbody"});
            go->GetTransform()->SetPosition(Vector3f(LinkCentreX(i), 0.0f, 0.0f));
            static_cast<BoxCollider*>(go->QueryComponentExact(ClassIDs::BoxCollider))
                ->SetSize(Vector3f(kLinkLength, kLinkWidth, kLinkWidth));
            auto* hinge = static_cast<HingeJoint*>(AddComponentUnchecked(*go, ClassIDs::HingeJoint, nullptr, nullptr));
            hinge->SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
            hinge->SetAnchor(Vector3f(-0.5f * kLinkLength, 0.0f, 0.0f));
            if (previous != nullptr)
                hinge->SetConnectedBody(PPtr<Rigidbody>(previous));
            previous = static_cast<Rigidbody*>(go->QueryComponentExact(ClassIDs::Rigidbody));
            links.push_back(go);
        }
    }
    ~EngineChain()
    {
        for (GameObject* go : links)
            DestroyObjectChecked(go, false);
    }
    EngineChain(const EngineChain&) = delete;
    EngineChain& operator=(const EngineChain&) = delete;
};

void BM_HingeChain100Links(benchmark::State& state)
{
    StartEngineOnce();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    float lowest = 0.0f;
    for (auto _ : state) {
        EngineChain chain;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            CallPlayerLoopHook(hooks.PhysicsFixedStep);
            CallPlayerLoopHook(hooks.PhysicsInterpolate);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
        lowest = chain.links.back()->GetTransform()->GetPosition().y;
    }
    state.counters["last_link_y"] = lowest;
}
BENCHMARK(BM_HingeChain100Links)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Bullet alone ------------------------------------------------------------------

// The kit's hinge: a six-degree spring constraint with everything locked but
// the turn about the frames' x axis, which is the hinge axis.
btTransform HingeFrame(float x)
{
    btTransform frame;
    // Columns: axis z, normal x, their cross product.
    frame.setBasis(btMatrix3x3(0, 1, 0, 0, 0, 1, 1, 0, 0));
    frame.setOrigin(btVector3(x, 0.0f, 0.0f));
    return frame;
}

struct BulletChain {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape linkShape{btVector3(0.5f * kLinkLength, 0.5f * kLinkWidth, 0.5f * kLinkWidth)};
    btRigidBody worldBody{0.0f, nullptr, nullptr};
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> hinges;

    BulletChain()
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getSolverInfo().m_numIterations = kSolverIterations;
        btVector3 inertia;
        linkShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kLinks; ++i) {
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin(btVector3(LinkCentreX(i), 0.0f, 0.0f));
            motionStates.push_back(std::make_unique<btDefaultMotionState>(pose));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, motionStates.back().get(), &linkShape, inertia);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setDamping(0.0f, kAngularDamping);
            world.addRigidBody(bodies.back().get());
            btRigidBody& previous = i == 0 ? worldBody : *bodies[i - 1];
            const float previousX = i == 0 ? 0.0f : 0.5f * kLinkLength;
            hinges.push_back(std::make_unique<btGeneric6DofSpring2Constraint>(
                previous, *bodies.back(), HingeFrame(previousX), HingeFrame(-0.5f * kLinkLength), RO_XYZ));
            for (int axis : {0, 1, 2, 4, 5})
                hinges.back()->setLimit(axis, 0.0f, 0.0f);
            hinges.back()->setLimit(3, 1.0f, -1.0f);
            world.addConstraint(hinges.back().get(), true);
        }
    }
    ~BulletChain()
    {
        for (auto& hinge : hinges)
            world.removeConstraint(hinge.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    BulletChain(const BulletChain&) = delete;
    BulletChain& operator=(const BulletChain&) = delete;
};

// Baseline: the same chain on Bullet alone, one Bullet step of exactly 1/60 s
// per step, the same iterations and damping.
void BM_RawBulletHingeChain100Links(benchmark::State& state)
{
    StartEngineOnce();  // the same process-wide Bullet settings as the engine's row
    float lowest = 0.0f;
    for (auto _ : state) {
        BulletChain chain;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i)
            chain.world.stepSimulation(kStep, 0);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
        lowest = chain.bodies.back()->getCenterOfMassPosition().y();
    }
    state.counters["last_link_y"] = lowest;
}
BENCHMARK(BM_RawBulletHingeChain100Links)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
