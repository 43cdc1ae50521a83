/*
 * Checks the bounds helpers that give a game object's box in local or world space, and that a
 * pipeline component can be made by class ID and attached. The fixture supplies a bare game object
 * and a mesh with known corners, and the tests add components where they need them. The expected
 * world boxes follow from the mesh box, the scale and the position.
 */
#include "Runtime/geometry/legacyparticles/RendererBounds.h"

#include <gtest/gtest.h>

#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/geometry/mesh/MeshSceneTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
{
    // The extent is half the box size, measured from the centre.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.m_Center[axis], center[axis], 1e-5f) << "centre " << axis;
        EXPECT_NEAR(box.m_Extent[axis], extent[axis], 1e-5f) << "extent " << axis;
    }
}

class RendererBoundsTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartMeshSceneRuntime();
        go = MakeGameObject("Crate", false);
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        // These two corners give a box centred at (0, 1, 0) with extent (1, 2, 1), the values
        // expected in local space below.
        const Vector3f points[2] = {{-1, -1, -1}, {1, 3, 1}};
        mesh->SetVertices(points, 2);
        mesh->OnAwake(0);
    }
    // The fixture created the mesh itself, so it also destroys and frees it.
    void TearDown() override { DestroyObjectAndFree(mesh); }

    RecordingGfxDevice device;
    GameObject* go = nullptr;
    Mesh* mesh = nullptr;
};

} // namespace

TEST_F(RendererBoundsTest, AHiddenRendererFallsBackToTheFilterMesh)
{
    Object* created = CreateSceneObject<Object>(ClassIDs::MeshFilter);
    auto* filter = dynamic_cast<MeshFilter*>(created);
    ASSERT_NE(filter, nullptr) << "the engine's own mesh filter class";
    go->AddComponentInternal(filter);
    filter->SetMesh(mesh);
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    go->AddComponentInternal(renderer);
    // With the renderer disabled, the box has to come from the filter's mesh.
    renderer->SetEnabled(false);
    go->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));

    AABB local;
    ASSERT_TRUE(GetRendererLocalBounds(*go, local));
    ExpectBox(local, Vector3f(0, 1, 0), Vector3f(1, 2, 1));
    AABB world;
    ASSERT_TRUE(GetRendererWorldBounds(*go, world));
    // Scale 2 turns centre (0, 1, 0) into (0, 2, 0) and doubles the extent; the position then adds
    // 10 along x.
    ExpectBox(world, Vector3f(10, 2, 0), Vector3f(2, 4, 2));
    ExpectBox(GetRendererWorldBoundsValue(*go), Vector3f(10, 2, 0), Vector3f(2, 4, 2));
}

TEST_F(RendererBoundsTest, NothingRenderableGivesFalseAndTheZeroBox)
{
    // The box starts out non-zero to show that a failed query overwrites it instead of leaving the
    // old values.
    AABB box(Vector3f(5, 5, 5), Vector3f(1, 1, 1));
    EXPECT_FALSE(GetRendererLocalBounds(*go, box));
    ExpectBox(box, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    box = AABB(Vector3f(5, 5, 5), Vector3f(1, 1, 1));
    EXPECT_FALSE(GetRendererWorldBounds(*go, box));
    ExpectBox(box, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    ExpectBox(GetRendererWorldBoundsValue(*go), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

TEST_F(RendererBoundsTest, PipelineIsAnEmptyComponent)
{
    Object* pipeline = Object::CreateByClassID(ClassIDs::Pipeline, 0, MemoryLabel::BaseObject,
                                               ObjectCreationMode::Register);
    ASSERT_NE(pipeline, nullptr);
    EXPECT_STREQ(Object::GetClassNameByID(pipeline->GetClassID()), "Pipeline");
    // The cast is unchecked, so the class registered under this ID must derive from Component.
    go->AddComponentInternal(static_cast<Component*>(pipeline));
    EXPECT_EQ(go->QueryComponentExact(ClassIDs::Pipeline), pipeline);
}
