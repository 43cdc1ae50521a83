#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothMesh.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxConvexMesh.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxHeightField.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Platform/PhysicsKit/NxWheelShapeDesc.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"
#include "Runtime/physics/MemoryStream.h"
#include "platform/KitErrorLog.h"
#include "platform/PhysicsKitCooking.h"

namespace kit_cloth_tests {

// A flat square of n x n cells of the given size at height 0, centred on the origin.
struct Sheet {
    std::vector<NxVec3> points;
    std::vector<uint16_t> triangles;

    Sheet(int n, float size)
    {
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                points.push_back({(float(x) / n - 0.5f) * size, 0.0f, (float(z) / n - 0.5f) * size});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const uint16_t a = uint16_t(z * (n + 1) + x), b = a + 1, c = uint16_t(a + n + 1), d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
    }
};

// The receive buffers of one cloth.
struct Buffers {
    std::vector<NxVec3> positions, normals;
    std::vector<uint16_t> indices, parents;
    uint32_t vertexCount = 0, indexCount = 0, parentCount = 0;

    Buffers(size_t vertices, size_t indexCapacity)
        : positions(vertices), normals(vertices), indices(indexCapacity), parents(vertices)
    {
    }
    NxMeshData data()
    {
        NxMeshData d;
        d.verticesPosBegin = positions.data();
        d.verticesNormalBegin = normals.data();
        d.maxVertices = uint32_t(positions.size());
        d.numVerticesPtr = &vertexCount;
        d.indicesBegin = indices.data();
        d.maxIndices = uint32_t(indices.size());
        d.numIndicesPtr = &indexCount;
        d.parentIndicesBegin = parents.data();
        d.maxParentIndices = uint32_t(parents.size());
        d.numParentIndicesPtr = &parentCount;
        return d;
    }
};

class PhysicsKitCloth : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &errors, NxPhysicsSDKDesc{}, nullptr);
        ASSERT_NE(sdk, nullptr);
        NxInitCooking(nullptr, &errors);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -10.0f, 0.0f};
        scene = sdk->createScene(desc);
    }
    void TearDown() override
    {
        NxReleasePhysicsSDK(sdk);
        NxInitCooking(nullptr, nullptr);
    }

    // The sheet's points and 16-bit triangles in a cloth or triangle mesh
    // description.
    template <typename MeshDesc>
    static void DescribeSheet(MeshDesc& desc, const Sheet& sheet)
    {
        desc.numVertices = uint32_t(sheet.points.size());
        desc.numTriangles = uint32_t(sheet.triangles.size() / 3);
        desc.triangleStrideBytes = 6;
        desc.points = sheet.points.data();
        desc.triangles = sheet.triangles.data();
    }
    NxClothMesh* Cook(const Sheet& sheet, uint32_t flags = uint32_t(NxMesh16BitIndices) | uint32_t(NxClothMeshTearable))
    {
        NxClothMeshDesc desc;
        DescribeSheet(desc, sheet);
        desc.flags = flags;
        MemoryStream stream(nullptr, 0);
        if (!NxCookClothMesh(desc, stream))
            return nullptr;
        MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
        return sdk->createClothMesh(reader);
    }
    NxCloth* Make(NxClothMesh* mesh, Buffers& buffers, float height, uint32_t flags = NxClothGravity)
    {
        NxClothDesc desc;
        desc.clothMesh = mesh;
        desc.globalPose.t = {0.0f, height, 0.0f};
        desc.thickness = 0.05f;
        desc.meshData = buffers.data();
        desc.flags = flags;
        return scene->createCloth(desc);
    }
    NxConvexMesh* CookConvex(const std::vector<NxVec3>& points) { return CookConvexMesh(*sdk, points); }
    // The eight corners of the box from `low` to `high`.
    static std::vector<NxVec3> BoxCorners(NxVec3 low, NxVec3 high)
    {
        std::vector<NxVec3> corners;
        for (int i = 0; i < 8; ++i)
            corners.push_back({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z});
        return corners;
    }
    NxTriangleMesh* CookTriangles(const Sheet& sheet)
    {
        NxTriangleMeshDesc desc;
        DescribeSheet(desc, sheet);
        desc.flags = NxMesh16BitIndices;
        MemoryStream stream(nullptr, 0);
        EXPECT_TRUE(NxCookTriangleMesh(desc, stream));
        MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
        return sdk->createTriangleMesh(reader);
    }
    NxActor* StaticShape(const NxShapeDesc& shape, NxVec3 at)
    {
        NxActorDesc desc;
        desc.globalPose.t = at;
        desc.shapes.push_back(&shape);
        return scene->createActor(desc);
    }
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            scene->simulate(0.02f);
            scene->fetchResults(NxRigidBodyFinished, true);
        }
    }

    KitErrorLog errors;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

TEST_F(PhysicsKitCloth, CookedMeshReadsBackAndBadMeshesAreRefused)
{
    Sheet sheet(2, 2.0f);
    NxClothMesh* mesh = Cook(sheet);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 9u);
    EXPECT_EQ(mesh->getNbTriangles(), 8u);
    EXPECT_EQ(mesh->getFlags(), uint32_t(NxClothMeshTearable));
    EXPECT_EQ(mesh->getVertices()[8].x, 1.0f);
    EXPECT_EQ(Cook(sheet, NxMesh16BitIndices)->getFlags(), 0u);

    Sheet broken(2, 2.0f);
    broken.triangles[4] = 9;
    EXPECT_EQ(Cook(broken), nullptr);
    EXPECT_EQ(Cook(sheet, NxMesh16BitIndices | 0x8000), nullptr);
    MemoryStream garbage(nullptr, 0);
    garbage.storeDword(0x544C434F).storeDword(1).storeDword(0);
    MemoryStream reader(const_cast<uint8_t*>(garbage.GetData()), garbage.GetWriteLength());
    EXPECT_EQ(sdk->createClothMesh(reader), nullptr);
    EXPECT_EQ(sdk->getNbClothMeshes(), 2u);

    // A mesh in use by a cloth stays until the cloth is gone.
    Buffers buffers(9, 24);
    NxCloth* cloth = Make(mesh, buffers, 0.0f);
    ASSERT_NE(cloth, nullptr);
    sdk->releaseClothMesh(*mesh);
    EXPECT_EQ(sdk->getNbClothMeshes(), 2u);
    scene->releaseCloth(*cloth);
    sdk->releaseClothMesh(*mesh);
    EXPECT_EQ(sdk->getNbClothMeshes(), 1u);
}

TEST_F(PhysicsKitCloth, CreationRefusesWhatTheMeshCannotHold)
{
    Sheet sheet(2, 2.0f);
    NxClothMesh* plain = Cook(sheet, NxMesh16BitIndices);
    Buffers buffers(9, 24), small(8, 24);
    EXPECT_EQ(Make(plain, buffers, 0.0f, NxClothTearable), nullptr);
    EXPECT_EQ(Make(Cook(sheet), small, 0.0f), nullptr);
    NxCloth* cloth = Make(plain, buffers, 0.0f);
    ASSERT_NE(cloth, nullptr);
    cloth->setFlags(NxClothTearable | NxClothGravity);
    EXPECT_EQ(cloth->getFlags(), uint32_t(NxClothGravity));
    cloth->setBendingStiffness(1.5f);
    EXPECT_EQ(cloth->getBendingStiffness(), 1.0f);
    EXPECT_EQ(errors.errors.size(), 4u);
    // The buffers hold the cloth at its pose from the start.
    EXPECT_EQ(buffers.vertexCount, 9u);
    EXPECT_EQ(buffers.indexCount, 24u);
    EXPECT_EQ(buffers.positions[0].y, 0.0f);
    EXPECT_NEAR(buffers.normals[4].y, 1.0f, 1e-5f);  // triangles wind a, c, b: facing up
}

TEST_F(PhysicsKitCloth, FallsSleepsAndWakes)
{
    Buffers buffers(36, 150);
    NxCloth* cloth = Make(Cook(Sheet(5, 1.0f)), buffers, 2.0f);
    Step(10);
    // Free fall for 0.2 s: about 0.2 m.
    EXPECT_NEAR(buffers.positions[0].y, 2.0f - 0.5f * 10.0f * 0.2f * 0.2f, 0.03f);
    cloth->setFlags(cloth->getFlags() | NxClothStatic);
    const float held = buffers.positions[0].y;
    Step(5);
    EXPECT_EQ(buffers.positions[0].y, held);
    cloth->setFlags(NxClothGravity);
    cloth->putToSleep();
    EXPECT_TRUE(cloth->isSleeping());
    Step(5);
    EXPECT_EQ(buffers.positions[0].y, held);
    cloth->wakeUp(0.4f);
    EXPECT_FALSE(cloth->isSleeping());
    Step(1);
    EXPECT_LT(buffers.positions[0].y, held);
    // Without gravity and motion it falls asleep once the wake counter runs out.
    cloth->setFlags(0);
    cloth->putToSleep();
    cloth->wakeUp(0.1f);
    Step(6);
    EXPECT_TRUE(cloth->isSleeping());
}

TEST_F(PhysicsKitCloth, DroppedOnASphereRestsOnItWithinThickness)
{
    NxSphereShapeDesc sphere;
    sphere.radius = 0.5f;
    StaticShape(sphere, {0.0f, 0.0f, 0.0f});
    Buffers buffers(121, 600);
    NxCloth* cloth = Make(Cook(Sheet(10, 2.0f)), buffers, 1.0f, NxClothGravity | NxClothDamping | NxClothBending);
    cloth->setDampingCoefficient(0.2f);
    cloth->setBendingStiffness(0.5f);
    Step(150);
    float closest = 1e9f;
    for (const NxVec3& p : buffers.positions)
        closest = std::min(closest, p.magnitude());
    EXPECT_GE(closest, 0.5f + 0.05f * 0.9f);
    EXPECT_NEAR(buffers.positions[60].y, 0.55f, 0.02f);  // the middle sits on top
    // The edge hangs down past the sphere's equator.
    EXPECT_LT(buffers.positions[0].y, 0.0f);

    // Without collision it falls through.
    cloth->setFlags(cloth->getFlags() | NxClothDisableCollision);
    Step(40);
    EXPECT_LT(buffers.positions[60].y, 0.0f);
}

// A sheet dropped from 2 m (fast enough to cross the cloth's thickness in one
// step) onto a convex cube, a triangle-mesh floor, a flat height field and a
// wheel, each with its top at height 0.
TEST_F(PhysicsKitCloth, RestsOnConvexTriangleMeshAndHeightFieldShapesAndPassesThroughWheels)
{
    NxConvexShapeDesc convex;
    convex.meshData = CookConvex(BoxCorners({-1.0f, -2.0f, -1.0f}, {1.0f, 0.0f, 1.0f}));
    NxTriangleMeshShapeDesc floor;
    floor.meshData = CookTriangles(Sheet(4, 4.0f));
    const std::vector<uint32_t> flat(9 * 9, 1u << 23);
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbRows = fieldDesc.nbColumns = 9;
    fieldDesc.samples = flat.data();
    NxHeightFieldShapeDesc field;
    field.heightField = sdk->createHeightField(fieldDesc);
    field.rowScale = field.columnScale = 0.5f;
    field.heightScale = 0.01f;
    NxWheelShapeDesc wheel;
    wheel.radius = 1.0f;
    wheel.suspensionTravel = 0.0f;
    struct Case {
        const char* name;
        const NxShapeDesc* shape;
        NxVec3 at;
        bool holds;
    } cases[] = {
        {"convex", &convex, {0.0f, 0.0f, 0.0f}, true},
        {"triangle mesh", &floor, {0.0f, 0.0f, 0.0f}, true},
        {"height field", &field, {-2.0f, 0.0f, -2.0f}, true},
        {"wheel", &wheel, {0.0f, -1.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NxBodyDesc body;
        body.mass = 1.0f;
        body.flags = NxBodyKinematic;
        NxActorDesc actorDesc;
        actorDesc.globalPose.t = c.at;
        actorDesc.body = c.shape == &wheel ? &body : nullptr;
        actorDesc.shapes.push_back(c.shape);
        NxActor* actor = scene->createActor(actorDesc);
        ASSERT_NE(actor, nullptr);
        Buffers buffers(25, 96);
        NxCloth* cloth = Make(Cook(Sheet(4, 1.0f)), buffers, 2.0f);
        // The lowest particle over the whole fall, not only at rest.
        float lowest = 1e9f;
        for (int step = 0; step < 100; ++step) {
            Step(1);
            for (const NxVec3& p : buffers.positions)
                lowest = std::min(lowest, p.y);
        }
        if (c.holds) {
            EXPECT_GE(lowest, 0.05f * 0.9f);
            EXPECT_NEAR(buffers.positions[12].y, 0.05f, 0.01f);
        } else {
            EXPECT_LT(lowest, -1.0f);
        }
        scene->releaseCloth(*cloth);
        scene->releaseActor(*actor);
    }
}

TEST_F(PhysicsKitCloth, ParticlesInsideAConvexHullLeaveThroughTheNearestFace)
{
    NxConvexShapeDesc convex;
    convex.meshData = CookConvex(BoxCorners({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}));
    StaticShape(convex, {});
    Buffers buffers(9, 24);
    Sheet sheet(2, 0.5f);
    NxCloth* cloth = Make(Cook(sheet), buffers, 0.8f, 0);
    cloth->setFriction(0.0f);
    Step(1);
    // Out through the top (the push leaves the particles moving up), straight.
    for (size_t i = 0; i < sheet.points.size(); ++i) {
        EXPECT_GE(buffers.positions[i].y, 1.05f - 1e-3f) << i;
        EXPECT_NEAR(buffers.positions[i].x, sheet.points[i].x, 1e-3f) << i;
        EXPECT_NEAR(buffers.positions[i].z, sheet.points[i].z, 1e-3f) << i;
    }
}

// A free-floating convex body under a falling sheet: two-way collision pushes
// it down, one-way leaves it where it is.
TEST_F(PhysicsKitCloth, TwoWayCollisionPushesADynamicConvexBody)
{
    NxConvexShapeDesc convex;
    convex.meshData = CookConvex(BoxCorners({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
    for (const bool twoWay : {true, false}) {
        SCOPED_TRACE(twoWay);
        NxBodyDesc body;
        body.mass = 1.0f;
        body.flags = NxBodyDisableGravity;
        NxActorDesc actorDesc;
        actorDesc.body = &body;
        actorDesc.shapes.push_back(&convex);
        NxActor* actor = scene->createActor(actorDesc);
        ASSERT_NE(actor, nullptr);
        Buffers buffers(25, 96);
        NxCloth* cloth = Make(Cook(Sheet(4, 0.8f)), buffers, 1.0f, twoWay ? NxClothCollisionTwoWay : 0u);
        cloth->setExternalAcceleration({0.0f, -10.0f, 0.0f});
        cloth->setCollisionResponseCoefficient(1.0f);
        Step(40);
        if (twoWay) {
            EXPECT_LT(actor->getLinearVelocity().y, -0.05f);
        } else {
            EXPECT_EQ(actor->getLinearVelocity().y, 0.0f);
        }
        scene->releaseCloth(*cloth);
        scene->releaseActor(*actor);
    }
}

TEST_F(PhysicsKitCloth, AttachmentsPinAndTearAndTearingSplitsWithinCapacity)
{
    // Two boxes hold the two far edges of the sheet.
    NxBoxShapeDesc box;
    box.dimensions = {0.04f, 0.04f, 1.0f};
    NxActor* left = StaticShape(box, {-0.5f, 0.0f, 0.0f});
    NxActor* right = StaticShape(box, {0.5f, 0.0f, 0.0f});
    Sheet sheet(8, 1.0f);
    const uint32_t count = uint32_t(sheet.points.size());
    Buffers buffers(count + 6, sheet.triangles.size());
    NxCloth* cloth = Make(Cook(sheet), buffers, 0.0f, NxClothGravity | NxClothTearable);
    ASSERT_NE(cloth, nullptr);
    cloth->setTearFactor(1.5f);
    cloth->attachToShape(*left->getShapes()[0], NxClothAttachmentTwoWay);
    cloth->attachToShape(*right->getShapes()[0], NxClothAttachmentTwoWay | NxClothAttachmentTearable);
    ASSERT_EQ(cloth->getNbAttachments(), 2u);
    EXPECT_EQ(cloth->getAttachmentFlags(1), 3u);
    EXPECT_EQ(cloth->getNbAttachedParticles(0), 9u);  // the column at x = -0.5 (inside thickness of the box)
    Step(20);
    EXPECT_EQ(buffers.positions[0].y, 0.0f);  // pinned
    EXPECT_LT(buffers.positions[4].y, -0.02f);  // the middle sags
    EXPECT_EQ(buffers.vertexCount, count);

    // The right box moves away: edges tear, vertices split up to the buffers' room.
    right->setGlobalPosition({3.0f, 0.0f, 0.0f});
    Step(3);
    EXPECT_GT(buffers.vertexCount, count);
    EXPECT_LE(buffers.vertexCount, count + 6);
    for (uint32_t v = count; v < buffers.vertexCount; ++v) {
        EXPECT_LT(buffers.parents[v], count);
        EXPECT_EQ(buffers.positions[v].isFinite(), true);
    }
    for (uint32_t i = 0; i < buffers.indexCount; ++i)
        EXPECT_LT(buffers.indices[i], buffers.vertexCount);
    EXPECT_EQ(buffers.indexCount, sheet.triangles.size());
    // The tearable attachment let go of particles the cloth could not follow with.
    EXPECT_LT(cloth->getNbAttachedParticles(1), 9u);
    EXPECT_EQ(cloth->getNbAttachedParticles(0), 9u);
    // A released shape lets go of the cloth.
    scene->releaseActor(*left);
    EXPECT_EQ(cloth->getNbAttachments(), 1u);
}

TEST_F(PhysicsKitCloth, ConstrainPositionsKeepParticlesNearTargets)
{
    Buffers buffers(9, 24);
    NxCloth* cloth = Make(Cook(Sheet(2, 2.0f)), buffers, 0.0f);
    std::vector<NxVec3> targets(9);
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i] = {float(i), 5.0f, 0.0f};
    std::vector<NxClothConstrainCoefficients> coefficients(9);
    for (auto& c : coefficients)
        c.maxDistance = 0.25f;
    coefficients[0].maxDistance = 0.0f;
    cloth->setPositions(targets.data(), sizeof(NxVec3));
    cloth->setConstrainPositions(targets.data(), sizeof(NxVec3));
    cloth->setConstrainCoefficients(coefficients.data(), sizeof(NxClothConstrainCoefficients));
    Step(20);
    EXPECT_EQ(buffers.positions[0].y, 5.0f);
    for (size_t i = 1; i < 9; ++i)
        EXPECT_LE((buffers.positions[i] - targets[i]).magnitude(), 0.2501f);
}

// Each particle starts at offset (1, 1, 0) from its target (or as the case
// says), the constrain normal +y; the edges do not pull.
TEST_F(PhysicsKitCloth, BiasReshapesTheMaxDistanceAndCollisionSpheresKeepParticlesOut)
{
    struct Case {
        NxClothConstrainCoefficients coefficients;
        NxVec3 start;
        float along, across;  // semi-axes of the region the particle must end in
        float sphereDistance;  // a collision sphere of radius 0.5 this far behind must stay clear
    } cases[] = {
        {{0.5f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 0.5f, 0.5f, 0.0f},
        {{0.5f, -1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 0.5f, 0.0f, 0.0f},
        {{0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 0.0f, 0.5f, 0.0f},
        {{0.5f, -0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 0.5f, 0.25f, 0.0f},
        {{0.5f, 3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, 0.0f, 0.5f, 0.0f},  // clamped to 1
        {{1.0f, 0.0f, 0.5f, 0.5f}, {0.0f, -0.3f, 0.0f}, 1.0f, 1.0f, 0.5f},
        {{1.0f, 0.0f, 0.5f, 0.4f}, {0.2f, 0.0f, 0.0f}, 1.0f, 1.0f, 0.4f},
        {{0.05f, 0.0f, 0.5f, 0.0f}, {0.01f, 0.0f, 0.0f}, 0.05f, 0.05f, 0.0f},  // no sphere at distance 0
    };
    const size_t count = std::size(cases);
    Sheet sheet(2, 2.0f);
    Buffers buffers(9, 24);
    NxCloth* cloth = Make(Cook(sheet), buffers, 0.0f, 0);
    cloth->setStretchingStiffness(0.0f);
    std::vector<NxVec3> targets(9), start(9), normals(9, NxVec3(0.0f, 2.0f, 0.0f));
    std::vector<NxClothConstrainCoefficients> coefficients(9);
    for (size_t i = 0; i < 9; ++i) {
        targets[i] = {float(i) * 10.0f, 0.0f, 0.0f};
        start[i] = targets[i] + (i < count ? cases[i].start : NxVec3());
        coefficients[i] = i < count ? cases[i].coefficients : NxClothConstrainCoefficients{};
    }
    cloth->setPositions(start.data(), sizeof(NxVec3));
    cloth->setConstrainPositions(targets.data(), sizeof(NxVec3));
    cloth->setConstrainNormals(normals.data(), sizeof(NxVec3));
    cloth->setConstrainCoefficients(coefficients.data(), sizeof(NxClothConstrainCoefficients));
    Step(1);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const NxVec3 d = buffers.positions[i] - targets[i];
        const float along = d.y, across = std::hypot(d.x, d.z);
        if (c.along == 0.0f) {
            EXPECT_NEAR(along, 0.0f, 1e-5f);
        }
        if (c.across == 0.0f) {
            EXPECT_NEAR(across, 0.0f, 1e-5f);
        }
        const float a = c.along > 0.0f ? along / c.along : 0.0f, t = c.across > 0.0f ? across / c.across : 0.0f;
        EXPECT_LE(a * a + t * t, 1.0f + 1e-4f);
        if (c.sphereDistance > 0.0f) {
            EXPECT_GE((d - NxVec3(0.0f, -c.sphereDistance, 0.0f)).magnitude(), 0.5f - 1e-4f);
        }
    }
    // The case without a sphere keeps its particle where it was.
    EXPECT_NEAR(buffers.positions[7].x, start[7].x, 1e-6f);

    // Without constrain normals the bias and the spheres have no direction: a
    // bias of -1 leaves the plain sphere, which the particle leaves no side of.
    Buffers plainBuffers(9, 24);
    NxCloth* plain = Make(Cook(sheet), plainBuffers, 0.0f, 0);
    plain->setStretchingStiffness(0.0f);
    plain->setPositions(start.data(), sizeof(NxVec3));
    plain->setConstrainPositions(targets.data(), sizeof(NxVec3));
    plain->setConstrainCoefficients(coefficients.data(), sizeof(NxClothConstrainCoefficients));
    Step(1);
    const NxVec3 d = plainBuffers.positions[1] - targets[1];
    EXPECT_LE(d.magnitude(), 0.5f + 1e-4f);
    EXPECT_GT(std::fabs(d.x), 0.1f);
    EXPECT_NEAR(d.x, d.y, 1e-4f);
}

// Two 4 x 4-cell sheets of one cloth, the upper 0.3 m over the lower, fall
// onto a box; only the particles' self collision keeps them apart.
TEST_F(PhysicsKitCloth, SelfCollisionKeepsParticlesApartExceptRestNeighbours)
{
    NxBoxShapeDesc box;
    box.dimensions = {2.0f, 0.5f, 2.0f};
    StaticShape(box, {0.0f, -0.55f, 0.0f});  // its top at -0.05: the cloth rests at 0
    Sheet layers(4, 1.0f);
    const uint16_t perLayer = uint16_t(layers.points.size());
    const Sheet upper(4, 1.0f);
    for (NxVec3 p : upper.points)
        layers.points.push_back({p.x, 0.3f, p.z});
    for (uint16_t index : upper.triangles)
        layers.triangles.push_back(uint16_t(index + perLayer));
    for (const bool self : {true, false}) {
        SCOPED_TRACE(self);
        Buffers buffers(layers.points.size(), layers.triangles.size());
        NxCloth* cloth = Make(Cook(layers), buffers, 0.0f, NxClothGravity | NxClothDamping);
        cloth->setDampingCoefficient(0.5f);
        cloth->setSelfCollisionThickness(0.1f);
        cloth->setFlags(cloth->getFlags() | (self ? NxClothSelfCollision : 0u));
        Step(100);
        float closest = 1e9f, highest = -1e9f;
        for (uint16_t i = 0; i < perLayer; ++i) {
            closest = std::min(closest, buffers.positions[perLayer + i].y - buffers.positions[i].y);
            highest = std::max(highest, std::fabs(buffers.positions[i].y));
        }
        EXPECT_LT(highest, 0.01f);  // the lower sheet lies on the box
        if (self) {
            EXPECT_GE(closest, 0.1f * 0.9f);
        } else {
            EXPECT_LT(closest, 0.02f);
        }
        scene->releaseCloth(*cloth);
    }

    // Particles closer than the self-collision thickness in the rest shape do
    // not push each other: a fine sheet keeps its spacing of 0.05 m.
    Buffers fine(121, 600);
    NxCloth* sheet = Make(Cook(Sheet(10, 0.5f)), fine, 0.0f, NxClothGravity | NxClothSelfCollision);
    sheet->setSelfCollisionThickness(0.1f);
    Step(30);
    EXPECT_NEAR((fine.positions[1] - fine.positions[0]).magnitude(), 0.05f, 0.005f);
    EXPECT_NEAR(fine.positions[60].y, 0.0f, 0.01f);
}

// A self-colliding cloth far from the origin with a thin self-collision
// thickness, and one whose particles are no longer finite, step without
// running off the grid the particles are sorted into.
TEST_F(PhysicsKitCloth, SelfCollisionCopesWithFarAndNonFiniteParticles)
{
    for (const float x : {3.0e9f, -3.0e9f, NAN}) {
        SCOPED_TRACE(x);
        Buffers buffers(9, 24);
        NxCloth* cloth = Make(Cook(Sheet(2, 1.0f)), buffers, 0.0f, NxClothSelfCollision);
        cloth->setSelfCollisionThickness(0.001f);
        std::vector<NxVec3> start(9);
        for (size_t i = 0; i < start.size(); ++i)
            start[i] = {x, float(i) * 1.0e-4f, 0.0f};
        cloth->setPositions(start.data(), sizeof(NxVec3));
        Step(2);
        EXPECT_EQ(buffers.vertexCount, 9u);
        scene->releaseCloth(*cloth);
    }
}

TEST_F(PhysicsKitCloth, PressureInflatesAClosedCloth)
{
    // A closed box of 12 triangles, wound outwards.
    Sheet box(1, 1.0f);
    box.points.clear();
    for (int i = 0; i < 8; ++i)
        box.points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    box.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    Buffers buffers(8, 36);
    NxCloth* cloth = Make(Cook(box), buffers, 0.0f, NxClothPressure);
    cloth->setPressure(2.0f);
    cloth->setStretchingStiffness(0.2f);
    Step(30);
    float spread = 0.0f;
    for (const NxVec3& p : buffers.positions)
        spread = std::max(spread, p.magnitude());
    EXPECT_GT(spread, std::sqrt(0.75f) * 1.05f);
}

}  // namespace kit_cloth_tests
