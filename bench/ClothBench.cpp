/*
 * Times cloth stepping at two scales: one sheet falling onto a sphere, through the engine and
 * through the solver alone, and a batch of small scenes, stepped as jobs and in sequence. All of
 * it rests on StartEngineOnce, which sets up the runtime, the managers and the physics SDK once
 * per process. The two drops report their own clock readings, so creating and destroying a cloth
 * is not counted, and their counters show whether both sheets ended in a similar state. The batch
 * builds its scenes before the timed loop and keeps stepping the same ones.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothMesh.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/MemoryStream.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/SphereCollider.h"
#include "Runtime/physics/cloth/InteractiveCloth.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"
#include "core/objects/ObjectTestSupport.h"

// A 32 x 32-cell cloth (1,089 vertices, 2 m square) dropped from 1 m onto a
// 0.5 m sphere: 100 fixed steps of 0.02 s, stepped by the engine (the cloth
// component's fixed update, then the physics manager's fixed step) and by the
// kit's cloth solver alone in a scene holding the same sphere. Each figure is
// the time of one step, averaged over the drop.

namespace {

// 32 cells a side give 33 * 33 = 1,089 vertices and 32 * 32 * 6 = 6,144 indices. The highest
// vertex index, 1,088, fits the 16-bit index type; a much finer grid would not.
constexpr int kCells = 32;
constexpr float kSize = 2.0f;
constexpr int kSteps = 100;
// This step goes both into the time manager's settings and into the solver's simulate call, so the
// two drops advance by the same amount.
constexpr float kStep = 0.02f;

struct Sheet {
    std::vector<Vector3f> positions, normals;
    std::vector<uint16_t> triangles;

    Sheet()
    {
        // Vertices are laid out row by row, so vertex (x, z) has index z * 33 + x. Coordinates run
        // from -1 to 1 on both axes, which puts vertex (16, 16) at the origin, above the sphere's
        // centre.
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x)
                positions.emplace_back((float(x) / kCells - 0.5f) * kSize, 0.0f, (float(z) / kCells - 0.5f) * kSize);
        normals.assign(positions.size(), Vector3f(0.0f, 1.0f, 0.0f));
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                // The four corners of a cell, with b one step along x and c one row along z. The
                // first cell has a = 0, b = 1, c = 33 and d = 34, giving triangles 0, 33, 1 and 1,
                // 33, 34. This winding faces up the y axis, in agreement with the normals.
                const uint16_t a = uint16_t(z * (kCells + 1) + x), b = a + 1, c = uint16_t(a + kCells + 1), d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
};

// The cast is unchecked, so T has to be the class that id names. The object comes back without
// OnAwake or Reset having been called here; callers do that themselves.
template <class T>
T* Make(ClassID id)
{
    return static_cast<T*>(Object::CreateByClassID(id, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
}

// The first call does the whole start and later calls return the same manager, so the benchmarks
// can run in any order or be filtered singly.
PhysicsManager* StartEngineOnce()
{
    static PhysicsManager* physics = nullptr;
    if (physics != nullptr)
        return physics;
    StartObjectRuntime();
    // The registry is created before the class callbacks run and built only after them; keep these
    // three calls in this order.
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
    auto* time = Make<TimeManager>(ClassIDs::TimeManager);
    SetManagerSlot(kTimeManagerSlot, time);
    // The settings reach the manager as serialized data, three raw floats with the fixed step
    // first, so their order and number matter.
    const float settings[3] = {kStep, 1.0f / 3.0f, 1.0f};
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    bytes.resize(sizeof(settings));
    std::memcpy(bytes.data(), settings, sizeof(settings));
    ReadObjectFromBytes(*time, bytes, kSerializedFileData);
    time->OnAwake(0);
    physics = Make<PhysicsManager>(ClassIDs::PhysicsManager);
    // Both managers are put in their slots before their OnAwake runs, and the time manager is
    // complete before the physics manager exists.
    SetManagerSlot(kPhysicsManagerSlot, physics);
    physics->OnAwake(0);
    return physics;
}

void BM_ClothStepEngine1000Vertices(benchmark::State& state)
{
    PhysicsManager* physics = StartEngineOnce();
    const Sheet sheet;
    // The mesh and the ball are made once and shared by all drops; only the cloth is new in each
    // iteration.
    auto* mesh = Make<Mesh>(ClassIDs::Mesh);
    mesh->OnAwake(0);
    mesh->SetVertices(sheet.positions.data(), uint32_t(sheet.positions.size()));
    mesh->SetNormals(sheet.normals.data(), uint32_t(sheet.normals.size()));
    // The count passed is that of indices, 6,144, not of triangles.
    mesh->SetTriangles(sheet.triangles.data(), uint32_t(sheet.triangles.size()), 0, kPrimitiveTriangles,
                       Mesh::kIndices16Bit);
    GameObject* ball = CreateGameObject("Ball", {"Transform", "SphereCollider"});
    static_cast<SphereCollider*>(ball->QueryComponentExact(ClassIDs::SphereCollider))->SetRadius(0.5f);
    for (auto _ : state) {
        // A fresh cloth at 1 m makes each drop start from the same state instead of continuing
        // from a sheet already at rest.
        GameObject* go = CreateGameObject("Cloth", {"Transform"});
        go->GetTransform()->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
        auto* cloth = Make<InteractiveCloth>(ClassIDs::InteractiveCloth);
        cloth->Reset();
        // The mesh is assigned before the component is attached, so the cloth already has its
        // geometry when it joins the game object.
        cloth->SetMesh(PPtr<Mesh>(mesh));
        go->AddComponentInternal(cloth);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            // The component's fixed update comes before the physics step, and both are inside the
            // timed span.
            FixedBehaviourManagerInstance().Update();
            physics->FixedStep();
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The reported time is that of one step: a drop lasting 200 ms would be entered as 2 ms.
        state.SetIterationTime(elapsed.count() / kSteps);
        // 16 * 34 = 544 equals 16 * 33 + 16, the index of the centre vertex. The counter is
        // overwritten by each drop, so the last one is reported, and it has to be read before the
        // object is destroyed.
        state.counters["middle_y"] = cloth->GetPositions()[kCells / 2 * (kCells + 2)].y;
        // The handle is tested first because the component may have no solver cloth, in which case
        // the counter is 0.
        state.counters["asleep"] = cloth->GetClothHandle() != nullptr && cloth->GetClothHandle()->isSleeping();
        DestroyObjectChecked(go, false);
    }
    // The ball and the mesh go only after the loop, when no cloth uses them any more.
    DestroyObjectChecked(ball, false);
    DestroyObjectAndFree(mesh);
}
BENCHMARK(BM_ClothStepEngine1000Vertices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ClothStepSolverAlone1000Vertices(benchmark::State& state)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // The SDK is missing if no earlier benchmark started the engine, so it is fetched again after
    // the start.
    if (sdk == nullptr) {
        StartEngineOnce();
        sdk = GetPhysicsSDK();
    }
    NxSceneDesc sceneDesc;
    sceneDesc.gravity = {0.0f, -9.81f, 0.0f};
    // The main scene's timing: one step for the time given.
    sceneDesc.maxTimestep = 1.0f;
    sceneDesc.timeStepMethod = NxTimestepVariable;
    NxScene* scene = sdk->createScene(sceneDesc);
    NxSphereShapeDesc sphere;
    sphere.radius = 0.5f;
    NxActorDesc actor;
    actor.shapes.push_back(&sphere);
    scene->createActor(actor);
    const Sheet sheet;
    NxClothMeshDesc meshDesc;
    meshDesc.numVertices = uint32_t(sheet.positions.size());
    meshDesc.numTriangles = uint32_t(sheet.triangles.size() / 3);
    // A triangle is three 16-bit indices, hence 6 bytes, and the 16-bit flag below has to agree
    // with this stride.
    meshDesc.triangleStrideBytes = 6;
    meshDesc.points = sheet.positions.data();
    meshDesc.triangles = sheet.triangles.data();
    meshDesc.flags = uint32_t(NxMesh16BitIndices) | uint32_t(NxClothMeshTearable);
    MemoryStream stream(nullptr, 0);
    NxCookClothMesh(meshDesc, stream);
    // The reader works on the buffer held by the first stream, so that stream has to stay alive
    // until the mesh has been created.
    MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
    NxClothMesh* clothMesh = sdk->createClothMesh(reader);
    // The cloth descriptor takes raw pointers to these buffers and to the two counts. They are
    // declared outside the loop so that they outlive every cloth and are not allocated again for
    // each drop.
    std::vector<NxVec3> positions(sheet.positions.size()), normals(sheet.positions.size());
    std::vector<uint16_t> indices(sheet.triangles.size());
    uint32_t vertexCount = 0, indexCount = 0;
    for (auto _ : state) {
        NxClothDesc desc;
        desc.clothMesh = clothMesh;
        desc.globalPose.t = {0.0f, 1.0f, 0.0f};
        desc.thickness = desc.selfCollisionThickness = 0.2f;
        desc.bendingStiffness = 0.0f;
        desc.dampingCoefficient = 0.0f;
        desc.flags = NxClothGravity;
        desc.meshData.verticesPosBegin = positions.data();
        desc.meshData.verticesNormalBegin = normals.data();
        desc.meshData.maxVertices = uint32_t(positions.size());
        desc.meshData.numVerticesPtr = &vertexCount;
        desc.meshData.indicesBegin = indices.data();
        desc.meshData.maxIndices = uint32_t(indices.size());
        desc.meshData.numIndicesPtr = &indexCount;
        NxCloth* cloth = scene->createCloth(desc);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            scene->simulate(kStep);
            // Waiting for the results before the next simulate keeps the steps in sequence and
            // puts the whole solve inside the timed span.
            scene->fetchResults(NxRigidBodyFinished, true);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kSteps);
        state.counters["middle_y"] = positions[kCells / 2 * (kCells + 2)].y;
        state.counters["asleep"] = cloth->isSleeping();
        // Releasing the cloth leaves only the sphere in the scene, so the next drop does not
        // collide with or pay for an old sheet.
        scene->releaseCloth(*cloth);
    }
    // The mesh is released once all cloths made from it are gone.
    sdk->releaseClothMesh(*clothMesh);
    sdk->releaseScene(*scene);
}
BENCHMARK(BM_ClothStepSolverAlone1000Vertices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// 16 cloth scenes of one 24 x 24-cell cloth each, one frame's cloth pass:
// each scene stepped by StepClothScene as a job on 4 worker threads (the
// calling thread helping), against the same scenes stepped one after another.
struct ClothScenes {
    static constexpr int kScenes = 16;
    static constexpr int kSceneCells = 24;
    std::vector<NxScene*> scenes;
    std::vector<NxClothMesh*> meshes;
    // The cloths hold pointers into positions and counts, so neither may be resized while the
    // scenes live.
    std::vector<std::vector<NxVec3>> positions;
    std::vector<uint32_t> counts;
    // Workers receive the addresses of these entries, so the vector has to stay unchanged while a
    // group is running.
    std::vector<ClothSceneJob> jobs;

    ClothScenes()
    {
        StartEngineOnce();
        NxPhysicsSDK& sdk = *GetPhysicsSDK();
        std::vector<NxVec3> points;
        std::vector<uint16_t> triangles;
        const int n = kSceneCells;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                points.push_back({float(x) / n, 0.0f, float(z) / n});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const uint16_t a = uint16_t(z * (n + 1) + x), b = a + 1, c = uint16_t(a + n + 1), d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        // Both are brought to full size before the loop, because growing them later would move the
        // storage whose addresses are handed to the cloths.
        positions.assign(kScenes, std::vector<NxVec3>(points.size()));
        counts.assign(kScenes, 0);
        for (int i = 0; i < kScenes; ++i) {
            NxSceneDesc sceneDesc;
            sceneDesc.gravity = {0.0f, -9.81f, 0.0f};
            sceneDesc.maxTimestep = 1.0f;
            sceneDesc.timeStepMethod = NxTimestepVariable;
            NxScene* scene = sdk.createScene(sceneDesc);
            NxClothMeshDesc meshDesc;
            meshDesc.numVertices = uint32_t(points.size());
            meshDesc.numTriangles = uint32_t(triangles.size() / 3);
            meshDesc.triangleStrideBytes = 6;
            meshDesc.points = points.data();
            meshDesc.triangles = triangles.data();
            meshDesc.flags = NxMesh16BitIndices;
            MemoryStream stream(nullptr, 0);
            // Cooking is repeated for each scene, so every scene has a mesh of its own and scenes
            // stepped at the same time do not share one.
            NxCookClothMesh(meshDesc, stream);
            MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
            NxClothDesc desc;
            desc.clothMesh = sdk.createClothMesh(reader);
            desc.flags = NxClothGravity | NxClothBending;
            desc.sleepLinearVelocity = 0.0f;  // keeps moving through the whole run
            desc.meshData.verticesPosBegin = positions[i].data();
            desc.meshData.maxVertices = uint32_t(points.size());
            desc.meshData.numVerticesPtr = &counts[i];
            scene->createCloth(desc);
            scenes.push_back(scene);
            meshes.push_back(desc.clothMesh);
            jobs.push_back({scene, 1.0f / 60.0f, 1.0f, Vector3f(0.0f, -9.81f, 0.0f)});
        }
    }
    ~ClothScenes()
    {
        // Each scene goes before its mesh, since the cloth in the scene was built from it.
        for (size_t i = 0; i < scenes.size(); ++i) {
            GetPhysicsSDK()->releaseScene(*scenes[i]);
            GetPhysicsSDK()->releaseClothMesh(*meshes[i]);
        }
    }
};

void BM_ClothScenes16OnFourWorkers(benchmark::State& state)
{
    ClothScenes scenes;
    // Declared after the scenes, the scheduler is destroyed before them, so its workers are gone
    // when the scenes are released.
    JobScheduler scheduler(4, 4, -1);
    for (auto _ : state) {
        // The group is opened for 16 jobs, which has to match the number enqueued below.
        const int group = scheduler.OpenGroup(ClothScenes::kScenes);
        for (ClothSceneJob& job : scenes.jobs)
            scheduler.EnqueueJob(group, &StepClothScene, &job, nullptr);
        // Waiting here keeps iterations apart; otherwise the next one could step a scene that a
        // worker is still stepping.
        scheduler.AwaitGroup(group);
    }
}
// Wall-clock time is used because most of the work may run on the workers, which the calling
// thread's CPU time would leave out.
BENCHMARK(BM_ClothScenes16OnFourWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClothScenes16OneAfterAnother(benchmark::State& state)
{
    ClothScenes scenes;
    for (auto _ : state)
        for (ClothSceneJob& job : scenes.jobs)
            StepClothScene(&job);
}
BENCHMARK(BM_ClothScenes16OneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
