#include <benchmark/benchmark.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxScene.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/physics/CharacterController.h"
#include "Runtime/physics/MemoryStream.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

// One character controller move over a 10,000-triangle level beside one raw
// Bullet capsule sweep of the same capsule over the same triangles: a move is
// an up, a side and a down sweep, plus what it meets.

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 50;
// The capsule of a controller of height 2, radius 0.3 and skin 0.08.
constexpr float kRadius = 0.38f;
constexpr float kCylinder = 1.4f;
// A walking step of one frame, with the fall of that frame.
constexpr float kStride = 0.1f;
constexpr float kFall = -0.2f;
// The walk turns this much each move (a circle of two metres).
constexpr float kTurn = 0.05f;

// A gently rolling level, two triangles per one-metre cell.
struct Level {
    std::vector<float> points;
    std::vector<uint32_t> indices;

    Level()
    {
        for (int z = 0; z <= kRows; ++z)
            for (int x = 0; x <= kColumns; ++x)
                points.insert(points.end(), {float(x), std::sin(x * 0.3f) * std::cos(z * 0.2f) * 0.3f, float(z)});
        for (int z = 0; z < kRows; ++z)
            for (int x = 0; x < kColumns; ++x) {
                const uint32_t a = uint32_t(z * (kColumns + 1) + x), b = a + 1, c = a + uint32_t(kColumns) + 1,
                               d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
    int TriangleCount() const { return int(indices.size() / 3); }
};

template <class T>
T* Make(ClassID classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// The physics module started with the level's kit mesh in its main scene and
// a character controller standing in the middle of it.
CharacterController& StartControllerOnLevel()
{
    static CharacterController* controller = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        static const Level level;
        NxTriangleMeshDesc desc;
        desc.numVertices = uint32_t(level.points.size() / 3);
        desc.numTriangles = uint32_t(level.TriangleCount());
        desc.points = level.points.data();
        desc.triangles = level.indices.data();
        MemoryStream cooked(nullptr, 0);
        NxCookTriangleMesh(desc, cooked);
        MemoryStream reader(const_cast<uint8_t*>(cooked.GetData()), cooked.GetWriteLength());
        NxTriangleMeshShapeDesc shape;
        shape.meshData = GetPhysicsSDK()->createTriangleMesh(reader);
        shape.userData = Make<Object>(ClassIDs::MeshCollider);
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        GetPhysicsScene()->createActor(actor);

        auto* go = Make<GameObject>(ClassIDs::GameObject);
        go->Reset();
        auto* transform = Make<Transform>(ClassIDs::Transform);
        transform->Reset();
        go->AddComponentInternal(transform);
        go->OnAwake(4);
        transform->SetLocalPosition(Vector3f(kColumns / 2, 1.5f, kRows / 2));
        go->Activate();
        auto* made = Make<CharacterController>(ClassIDs::CharacterController);
        made->Reset();
        go->AddComponentInternal(made);
        made->OnAwake(0);
        // Standing on the level.
        made->Move(Vector3f(0, -5, 0));
        return made;
    }();
    return *controller;
}

void BM_ControllerMoveOverLevel10k(benchmark::State& state)
{
    CharacterController& controller = StartControllerOnLevel();
    float heading = 0.0f;
    uint32_t flags = 0;
    for (auto _ : state) {
        heading += kTurn;
        flags |= controller.Move(Vector3f(std::cos(heading) * kStride, kFall, std::sin(heading) * kStride));
    }
    // Walking on the level, every move lands.
    if ((flags & 0x4) == 0)
        state.SkipWithError("the controller never landed");
}
BENCHMARK(BM_ControllerMoveOverLevel10k);

void BM_BulletCapsuleSweepOverLevel10k(benchmark::State& state)
{
    Level level;
    btTriangleIndexVertexArray array(level.TriangleCount(), reinterpret_cast<int*>(level.indices.data()),
                                     int(3 * sizeof(uint32_t)), int(level.points.size() / 3), level.points.data(),
                                     int(3 * sizeof(float)));
    btBvhTriangleMeshShape shape(&array, true, true);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&shape);
    world.addCollisionObject(&object);
    world.updateAabbs();
    btCapsuleShape capsule(kRadius, kCylinder);
    // The capsule standing on the level, its centre the controller's.
    const btVector3 start(kColumns / 2, 1.1f, kRows / 2);
    float heading = 0.0f;
    int hits = 0;
    for (auto _ : state) {
        heading += kTurn;
        const btTransform from(btQuaternion::getIdentity(), start);
        const btTransform to(btQuaternion::getIdentity(),
                             start + btVector3(std::cos(heading) * kStride, kFall, std::sin(heading) * kStride));
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        world.convexSweepTest(&capsule, from, to, result);
        hits += result.hasHit();
        benchmark::DoNotOptimize(result.m_hitPointWorld);
    }
    if (hits == 0)
        state.SkipWithError("the sweep never touched the level");
    world.removeCollisionObject(&object);
}
BENCHMARK(BM_BulletCapsuleSweepOverLevel10k);

}  // namespace

BENCHMARK_MAIN();
