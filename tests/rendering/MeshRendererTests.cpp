/*
 * Checks which local bounds and which mesh a renderer hands to drawing. The fixture builds a mesh
 * whose parts sit far apart along x, so the x range of the bounds tells which sub-meshes were
 * counted. The tests then change material slots, subset indices, the mesh reference or the
 * transform's scale, and read the result back through the renderer. The scale test depends on its
 * order, since each step starts from the scaled copy that the step before left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/Transform.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Three sub-meshes, one triangle each, around x = 0, 10 and 20; a ninth
// vertex at x = 100 that no sub-mesh uses widens only the whole mesh's bounds.
Mesh* MakeThreePartMesh()
{
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    std::vector<Vector3f> vertices;
    // Each part spans one unit to either side of its x and has its apex at y = 2, so part 1 covers
    // x from 9 to 11.
    for (float x : {0.0f, 10.0f, 20.0f}) {
        vertices.emplace_back(x - 1.0f, 0.0f, 0.0f);
        vertices.emplace_back(x + 1.0f, 0.0f, 0.0f);
        vertices.emplace_back(x, 2.0f, 0.0f);
    }
    vertices.emplace_back(100.0f, 0.0f, 0.0f);
    mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
    // The sub-meshes must exist before the loop below can fill them by index.
    mesh->SetSubMeshCount(3, false);
    for (uint16_t part = 0; part < 3; ++part) {
        // Every part owns three consecutive vertices: part 2 starts at 6 and draws 6, 7 and 8.
        const uint16_t first = static_cast<uint16_t>(3 * part);
        const uint16_t triangle[] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)};
        EXPECT_TRUE(mesh->SetTriangles(triangle, 3, part, kPrimitiveTriangles, Mesh::kIndices16Bit));
    }
    mesh->RecomputeBounds();
    return mesh;
}

class MeshRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        mesh = MakeThreePartMesh();
        go = MakeGameObject("object", false);
        renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
        go->AddComponentInternal(renderer);
        renderer->SetMeshReference(PPtr<Mesh>(mesh));
    }

    ::testing::AssertionResult BoundsAre(float minX, float maxX)
    {
        AABB bounds;
        renderer->GetLocalBounds(bounds);
        // The box is stored as centre and half size, so a centre of 10 with an extent of 11 reads
        // as -1 to 21.
        const float low = bounds.m_Center.x - bounds.m_Extent.x;
        const float high = bounds.m_Center.x + bounds.m_Extent.x;
        if (std::fabs(low - minX) < 1e-5f && std::fabs(high - maxX) < 1e-5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "x from " << low << " to " << high;
    }

    Mesh* mesh = nullptr;
    GameObject* go = nullptr;
    MeshRenderer* renderer = nullptr;
};

TEST_F(MeshRendererTest, SlotsTakeTheUnionOfTheirSubMeshesAndAnIndexPastTheEndTakesTheLast)
{
    renderer->SetMaterialCount(3);
    EXPECT_TRUE(BoundsAre(-1.0f, 21.0f)) << "the union, not the whole mesh";
    renderer->SetMaterialCount(1);
    EXPECT_TRUE(BoundsAre(-1.0f, 1.0f)) << "sub-mesh 0";
    // Index 7 is past the last sub-mesh, 2, so the slot takes the one around x = 20.
    renderer->SetSubsetIndex(0, 7);
    EXPECT_TRUE(BoundsAre(19.0f, 21.0f));
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 1);
    // Slot 0 now covers 9 to 11 and slot 1, asking for 3, falls back to sub-mesh 2 at 19 to 21,
    // which joins to 9 to 21.
    renderer->SetSubsetIndex(1, 3);
    EXPECT_TRUE(BoundsAre(9.0f, 21.0f));

    renderer->SetMeshReference(PPtr<Mesh>());
    AABB bounds;
    EXPECT_FALSE(renderer->GetLocalBounds(bounds)) << "nothing to draw: no bounds of its own";
    // Without a mesh the cached transform info still holds a box, but one of zero size.
    const AABB& local = renderer->GetTransformInfo().localAABB;
    EXPECT_EQ(local.m_Extent.x + local.m_Extent.y + local.m_Extent.z, 0.0f);
    EXPECT_EQ(renderer->GetMeshForRendering(), nullptr);
}

TEST_F(MeshRendererTest, SettingTheSameMeshAgainMarksNothing)
{
    // Reading the info brings it up to date and clears the dirty flag, without which the check
    // after the second assignment would prove nothing.
    renderer->GetTransformInfo();
    ASSERT_FALSE(renderer->IsTransformInfoDirty());
    renderer->SetMeshReference(PPtr<Mesh>(mesh));
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
}

TEST_F(MeshRendererTest, ANonUniformScaleBuildsOneScaledCopyUntilTheScaleMoves)
{
    Transform& transform = *go->GetTransform();
    // A scale equal on all axes needs no copy, so the source mesh itself is drawn.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh);
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);

    transform.SetLocalScale(Vector3f(1, 2, 1));
    Mesh* copy = renderer->GetMeshForRendering();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, mesh);
    std::vector<Vector3f> vertices(copy->GetVertexCount());
    ASSERT_TRUE(copy->GetVertices(vertices.data()));
    // Vertex 2 is the apex of the first triangle, so its height of 2 doubles to 4.
    EXPECT_FLOAT_EQ(vertices[2].y, 4.0f);

    // A sentinel in the copy shows whether it is rebuilt.
    vertices[2].y = 99.0f;
    copy->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
    transform.SetLocalScale(Vector3f(1, 2.000001f, 1));
    EXPECT_EQ(renderer->GetMeshForRendering(), copy);
    copy->GetVertices(vertices.data());
    EXPECT_FLOAT_EQ(vertices[2].y, 99.0f) << "within 1e-5: kept";

    // The rebuild starts from the source mesh and not from the old copy: 2 times 3 gives 6, and
    // the sentinel 99 is gone.
    transform.SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_EQ(renderer->GetMeshForRendering(), copy);
    copy->GetVertices(vertices.data());
    EXPECT_FLOAT_EQ(vertices[2].y, 6.0f) << "rebuilt into the same record";

    // Releasing the copy (as deactivation and a new subset index do) checks
    // the scale again at the next draw rather than drawing the unscaled mesh.
    renderer->ReleaseScaledMesh();
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);
    Mesh* again = renderer->GetMeshForRendering();
    ASSERT_NE(again, mesh);
    again->GetVertices(vertices.data());
    EXPECT_FLOAT_EQ(vertices[2].y, 6.0f);

    // Going back to an equal scale also drops the copy, not just its use.
    transform.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh);
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);
}

}  // namespace
