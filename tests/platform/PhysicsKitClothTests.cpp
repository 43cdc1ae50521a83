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
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"
#include "Runtime/physics/MemoryStream.h"
#include "platform/KitErrorLog.h"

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

    NxClothMesh* Cook(const Sheet& sheet, uint32_t flags = uint32_t(NxMesh16BitIndices) | uint32_t(NxClothMeshTearable))
    {
        NxClothMeshDesc desc;
        desc.numVertices = uint32_t(sheet.points.size());
        desc.numTriangles = uint32_t(sheet.triangles.size() / 3);
        desc.triangleStrideBytes = 6;
        desc.points = sheet.points.data();
        desc.triangles = sheet.triangles.data();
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
