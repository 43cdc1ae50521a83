#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/PhysicsKit/NxCloth.h"
#include "Platform/PhysicsKit/NxClothMesh.h"
#include "Platform/PhysicsKit/NxClothMeshDesc.h"
#include "Platform/PhysicsKit/NxCooking.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxTriangleMeshDesc.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/physics/cloth/SkinnedCloth.h"
#include "Runtime/physics/MemoryStream.h"
#include "tests/physics/RigidbodyTestSupport.h"

namespace {

// Kit cloths put straight into the cloth scenes the manager chooses, as the
// skinned cloth component does.
class ClothSceneTest : public RigidbodyTest {
protected:
    struct Made {
        std::vector<NxVec3> positions;
        std::vector<uint16_t> indices;
        uint32_t vertexCount = 0, indexCount = 0;
        NxCloth* cloth = nullptr;
    };

    void TearDown() override
    {
        for (auto& made : cloths)
            if (made->cloth != nullptr)
                Release(*made);
        RigidbodyTest::TearDown();
    }
    // A flat square of n x n cells at height 0.
    Made& AddCloth(NxScene& scene, int n)
    {
        std::vector<NxVec3> points;
        std::vector<uint16_t> triangles;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                points.push_back({float(x) / n, 0.0f, float(z) / n});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const uint16_t a = uint16_t(z * (n + 1) + x), b = a + 1, c = uint16_t(a + n + 1), d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        NxClothMeshDesc meshDesc;
        meshDesc.numVertices = uint32_t(points.size());
        meshDesc.numTriangles = uint32_t(triangles.size() / 3);
        meshDesc.triangleStrideBytes = 6;
        meshDesc.points = points.data();
        meshDesc.triangles = triangles.data();
        meshDesc.flags = NxMesh16BitIndices;
        MemoryStream stream(nullptr, 0);
        EXPECT_TRUE(NxCookClothMesh(meshDesc, stream));
        MemoryStream reader(const_cast<uint8_t*>(stream.GetData()), stream.GetWriteLength());
        auto made = std::make_unique<Made>();
        made->positions.resize(points.size());
        made->indices.resize(triangles.size());
        NxClothDesc desc;
        desc.clothMesh = GetPhysicsSDK()->createClothMesh(reader);
        desc.meshData.verticesPosBegin = made->positions.data();
        desc.meshData.maxVertices = uint32_t(points.size());
        desc.meshData.numVerticesPtr = &made->vertexCount;
        desc.meshData.indicesBegin = made->indices.data();
        desc.meshData.maxIndices = uint32_t(triangles.size());
        desc.meshData.numIndicesPtr = &made->indexCount;
        made->cloth = scene.createCloth(desc);
        EXPECT_NE(made->cloth, nullptr);
        cloths.push_back(std::move(made));
        return *cloths.back();
    }
    static void Release(Made& made)
    {
        NxClothMesh* mesh = made.cloth->getClothMesh();
        made.cloth->getScene().releaseCloth(*made.cloth);
        GetPhysicsSDK()->releaseClothMesh(*mesh);
        made.cloth = nullptr;
    }
    // One frame's cloth pass at frame time t.
    void ClothPass(double t)
    {
        time->SetTime(t);
        manager->StepClothScenes();
    }

    std::vector<std::unique_ptr<Made>> cloths;
};

TEST_F(ClothSceneTest, NewClothsGoToEmptyScenesFirstThenTheLeastLoaded)
{
    const std::vector<NxScene*>& table = GetClothScenes();
    ASSERT_FALSE(table.empty());
    for (NxScene* entry : table)
        EXPECT_EQ(entry, nullptr);
    // Every scene gets one cloth: 4 x 4 cells (25 particles) on even entries, 2 x 2 (9) on odd ones.
    for (size_t i = 0; i < table.size(); ++i) {
        NxScene* chosen = manager->ChooseClothScene();
        ASSERT_EQ(chosen, table[i]);
        AddCloth(*chosen, i % 2 == 0 ? 4 : 2);
    }
    const size_t lightest = table.size() > 1 ? 1 : 0;
    EXPECT_EQ(manager->ChooseClothScene(), table[lightest]);
    // Equal loads: the earlier one. A scene left empty is chosen at once.
    if (table.size() > 3) {
        AddCloth(*table[1], 4);
        EXPECT_EQ(manager->ChooseClothScene(), table[3]);
        Release(*cloths[2]);
        EXPECT_EQ(manager->ChooseClothScene(), table[2]);
    }
}

TEST_F(ClothSceneTest, APassScalesByTheSmoothedDeltaAndReleasesEmptyScenes)
{
    NxScene* scene = manager->ChooseClothScene();
    Made& made = AddCloth(*scene, 2);
    made.cloth->setExternalAcceleration({0.0f, 2.0f, 0.0f});
    ClothPass(0.0);
    ClothPass(0.04);  // delta 0.04 after a first frame of 0
    // The first pass of a zero delta takes it as it is and steps nothing.
    EXPECT_FLOAT_EQ(manager->GetSmoothedDeltaTime(), 0.99f * 0.0f + 0.04f);
    // Fixed step 0.02 over 0.04: half the gravity and acceleration, for 0.04 s.
    EXPECT_FLOAT_EQ(scene->getGravity().y, -9.81f * 0.5f);
    EXPECT_FLOAT_EQ(made.cloth->getExternalAcceleration().y, 1.0f);
    EXPECT_LT(made.positions[0].y, 0.0f);
    ClothPass(0.06);
    EXPECT_FLOAT_EQ(manager->GetSmoothedDeltaTime(), 0.99f * 0.04f + 0.01f * 0.02f);

    // A scene whose last cloth went is released by the next pass.
    Release(made);
    EXPECT_EQ(GetClothScenes()[0], scene);
    ClothPass(0.08);
    EXPECT_EQ(GetClothScenes()[0], nullptr);
}

TEST_F(ClothSceneTest, ScenesStepInParallelJobs)
{
    CreateJobScheduler();
    const size_t scenes = GetClothScenes().size();
    for (size_t i = 0; i < scenes; ++i)
        AddCloth(*manager->ChooseClothScene(), 6);
    ClothPass(0.0);
    ClothPass(0.02);
    for (int frame = 2; frame < 6; ++frame)
        ClothPass(0.02 * frame);
    DestroyJobScheduler();
    for (auto& made : cloths)
        EXPECT_NEAR(made->positions[0].y, cloths[0]->positions[0].y, 1e-6f);
    EXPECT_LT(cloths[0]->positions[0].y, -0.01f);
}

// A skinned cloth over a skinned mesh renderer, fed as the renderer feeds it.
class SkinnedClothTest : public ClothSceneTest {
protected:
    void TearDown() override
    {
        ClothSceneTest::TearDown();
        for (Mesh* mesh : meshes)
            DestroyObjectAndFree(mesh);
    }
    // A row of n quads (2n + 2 vertices), its last column stored twice.
    Mesh* MakeStrip(int n)
    {
        std::vector<Vector3f> points;
        for (int x = 0; x <= n; ++x) {
            points.emplace_back(float(x), 0.0f, 0.0f);
            points.emplace_back(float(x), 0.0f, 1.0f);
        }
        points.push_back(points[points.size() - 2]);
        points.push_back(points[points.size() - 2]);
        std::vector<uint16_t> triangles;
        for (int x = 0; x < n; ++x) {
            const uint16_t a = uint16_t(2 * x), b = a + 1, c = a + 2, d = a + 3;
            const bool last = x == n - 1;
            const uint16_t c2 = last ? uint16_t(2 * n + 2) : c, d2 = last ? uint16_t(2 * n + 3) : d;
            triangles.insert(triangles.end(), {a, b, c2, c2, b, d2});
        }
        auto* mesh = Create<Mesh>(ClassIDs::Mesh);
        mesh->OnAwake(0);
        mesh->SetVertices(points.data(), uint32_t(points.size()));
        mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        meshes.push_back(mesh);
        return mesh;
    }
    SkinnedCloth* MakeSkinnedCloth(Mesh* mesh, const Quaternionf& rotation = Quaternionf())
    {
        GameObject* go = MakeObject();
        go->GetTransform()->SetRotation(rotation);
        renderer = Create<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
        renderer->Reset();
        go->AddComponentInternal(renderer);
        renderer->SetMesh(mesh);
        auto* cloth = Create<SkinnedCloth>(ClassIDs::SkinnedCloth);
        cloth->Reset();
        go->AddComponentInternal(cloth);
        return cloth;
    }

    std::vector<Mesh*> meshes;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedClothTest, DistancesFadeInAndAStillCharacterGetsTheAccelerationAsSet)
{
    SkinnedCloth* cloth = MakeSkinnedCloth(MakeStrip(3));
    NxCloth* kit = cloth->GetClothHandle();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(renderer->GetCloth(), cloth);
    EXPECT_EQ(&kit->getScene(), GetClothScenes()[0]);
    EXPECT_NE(kit->getFlags() & NxClothDisableCollision, 0u);
    ASSERT_EQ(kit->getConstrainCoefficients().size(), 8u);  // welded: 10 mesh vertices, 8 cloth vertices
    EXPECT_EQ(kit->getConstrainCoefficients()[0].maxDistance, 0.0f);
    cloth->SetExternalAcceleration({1.0f, 2.0f, 3.0f});
    // The fade scales only the maximum distance; the rest reaches the kit as set.
    ClothConstrainCoefficients& last = cloth->GetCoefficients()[7];
    last.maxDistanceBias = -0.5f, last.collisionSphereRadius = 0.3f, last.collisionSphereDistance = 0.4f;
    time->SetTime(0.0);
    for (int frame = 1; frame <= 5; ++frame) {
        time->SetTime(0.02 * frame);
        cloth->LateUpdate();
        const NxVec3 a = kit->getExternalAcceleration();
        EXPECT_EQ(a, NxVec3(1.0f, 2.0f, 3.0f));
        const NxClothConstrainCoefficients& handed = kit->getConstrainCoefficients()[7];
        if (frame < 5) {
            EXPECT_LT(handed.maxDistance, 0.05f);
        }
        EXPECT_EQ(handed.maxDistanceBias, -0.5f);
        EXPECT_EQ(handed.collisionSphereRadius, 0.3f);
        EXPECT_EQ(handed.collisionSphereDistance, 0.4f);
    }
    EXPECT_FLOAT_EQ(kit->getConstrainCoefficients()[7].maxDistance, 0.05f);
    // Enabling again starts the fade over.
    cloth->SetEnabled(false);
    EXPECT_EQ(renderer->GetCloth(), nullptr);
    cloth->SetEnabled(true);
    EXPECT_EQ(renderer->GetCloth(), cloth);
    cloth->LateUpdate();
    EXPECT_FLOAT_EQ(kit->getConstrainCoefficients()[7].maxDistance, 0.05f * 0.02f / 0.1f);
}

TEST_F(SkinnedClothTest, ResultsReachEveryMeshVertexInTheRenderersFrame)
{
    const Quaternionf quarterTurn(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    SkinnedCloth* cloth = MakeSkinnedCloth(MakeStrip(3), quarterTurn);
    // The renderer's skinning output: positions of the ten mesh vertices, moved up by 2.
    std::vector<Vector3f> skinned(10);
    ASSERT_TRUE(renderer->SharedMesh()->GetVertices(skinned.data()));
    for (Vector3f& p : skinned)
        p.y += 2.0f;
    const std::vector<Vector3f> input = skinned;
    cloth->SetInput(skinned.data(), nullptr, nullptr, sizeof(Vector3f));
    ClothPass(0.0);
    ClothPass(0.02);
    // Faded out, every vertex sits on its target; rotated back by the root's turn.
    for (uint32_t i = 0; i < 10; ++i) {
        const Vector3f expected = RotateVectorByQuat(Conjugate(quarterTurn), input[i]);
        EXPECT_NEAR(skinned[i].x, expected.x, 1e-4f) << i;
        EXPECT_NEAR(skinned[i].y, expected.y, 1e-4f) << i;
        EXPECT_NEAR(skinned[i].z, expected.z, 1e-4f) << i;
    }
    // A new mesh on the renderer: the cloth is built anew at the next input.
    renderer->SetMesh(MakeStrip(5));
    std::vector<Vector3f> longer(14);
    renderer->SharedMesh()->GetVertices(longer.data());
    cloth->SetInput(longer.data(), nullptr, nullptr, sizeof(Vector3f));
    ASSERT_NE(cloth->GetClothHandle(), nullptr);
    EXPECT_EQ(cloth->GetClothHandle()->getNumberOfParticles(), 12u);
}

}  // namespace
