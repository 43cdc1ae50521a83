/*
 * Covers mesh renderers that last for a frame or for one camera's render: how they are set up,
 * listed with their scene nodes and bounds, culled, and told when their mesh changes or goes.
 * Create puts a renderer in the given camera's list, or in the scene's frame list when the camera
 * is null, and joins it to the mesh's users. Clearing a list destroys its renderers, which leave
 * the mesh again, so the mesh's user count shows what is alive. When the mesh goes first, its
 * renderers stay listed without a mesh.
 */
#include "Runtime/rendering/IntermediateRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/CullScene.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "devices/RecordingGfxDevice.h"
#include "tests/rendering/RendererTestSupport.h"

namespace {

// Two sub-meshes, one triangle each, within x -1 .. 1.
Mesh* MakeTwoPartMesh()
{
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    const Vector3f vertices[] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    mesh->SetVertices(vertices, 6);
    // Both sub-meshes have to exist before indices are set for the second one.
    mesh->SetSubMeshCount(2, false);
    const uint16_t first[] = {0, 1, 2};
    const uint16_t second[] = {3, 4, 5};
    EXPECT_TRUE(mesh->SetTriangles(first, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_TRUE(mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    mesh->RecomputeBounds();
    return mesh;
}

Matrix4x4f Scaled(float x, float y, float z)
{
    Matrix4x4f m;
    m.MakeScale(Vector3f(x, y, z));
    return m;
}

const Matrix4x4f kIdentity = Scaled(1, 1, 1);

// Records the order in which intermediate renderers are told of their mesh.
class LoggingIntermediateRenderer : public MeshIntermediateRenderer {
public:
    LoggingIntermediateRenderer(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) {}
    void OnUsedObjectDeleted() override
    {
        m_Log.push_back(m_Name + " deleted");
        // The base class still gets the notice, so the renderer lets go of its mesh as an ordinary
        // one would.
        MeshIntermediateRenderer::OnUsedObjectDeleted();
    }
    void OnUsedObjectBoundsChanged() override { m_Log.push_back(m_Name + " changed"); }

    // These hide any allocation functions inherited from the base class, whose blocks may be too
    // small for the members added here. The test itself keeps its renderers on the stack.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* block) { ::operator delete(block); }

private:
    std::string m_Name;
    // Held by reference, so the log has to outlive the renderers; the test declares it before
    // them.
    std::vector<std::string>& m_Log;
};

class IntermediateRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartRendererRuntime();
        mesh = MakeTwoPartMesh();
    }
    IntermediateRendererList& FrameList() { return CurrentRendererScene()->GetIntermediateRenderers(); }

    // The null camera sends the renderer to the frame list, which owns it: the pointer returned is
    // good until that list is cleared. The two flags make it cast shadows but not receive them.
    MeshIntermediateRenderer* Make(const Matrix4x4f& matrix, int layer = 0, int subMesh = 0, Mesh* with = nullptr)
    {
        return MeshIntermediateRenderer::Create(matrix, with != nullptr ? with : mesh, PPtr<Material>(), layer,
                                                true, false, subMesh, nullptr);
    }

    Mesh* mesh = nullptr;
};

TEST_F(IntermediateRendererTest, InitialisationClassifiesTheMatrixAndPlacesTheBounds)
{
    struct Case {
        Matrix4x4f matrix;
        uint32_t type;
        float invScale;
    };
    // Type 0 is unscaled, 1 uniform and 2 non-uniform scaling. Uniform scaling stores the inverse,
    // 1 / 2 = 0.5 here, while the non-uniform case keeps 1. A factor of 1.000001 counts as
    // unscaled, so rounding noise does not change the type.
    const Case cases[] = {
        {Scaled(1, 1, 1), 0, 1.0f},
        {Scaled(2, 2, 2), 1, 0.5f},
        {Scaled(1, 1.000001f, 1), 0, 1.0f},
        {Scaled(1, 2, 1), 2, 1.0f},
    };
    for (const Case& c : cases) {
        MeshIntermediateRenderer* renderer = Make(c.matrix);
        const TransformInfo& info = renderer->GetTransformInfo();
        EXPECT_EQ(info.transformType, c.type);
        EXPECT_FLOAT_EQ(info.invScale, c.invScale);
        EXPECT_TRUE(renderer->IsVisibleInScene());
        EXPECT_FALSE(renderer->IsTransformInfoDirty());
    }
    Matrix4x4f moved = Scaled(2, 2, 2);
    // Row 0, column 3 is the translation in x. With the scale of 2, the mesh's half width of 1
    // becomes 2 around x = 10.
    moved.Get(0, 3) = 10.0f;
    MeshIntermediateRenderer* renderer = Make(moved);
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_FLOAT_EQ(world.m_Center.x, 10.0f);
    EXPECT_FLOAT_EQ(world.m_Extent.x, 2.0f);
    // New renderers are appended, so the last index belongs to the one just made; the list's own
    // bounds must agree with the renderer's.
    EXPECT_FLOAT_EQ(FrameList().Bounds()[FrameList().Count() - 1].m_Center.x, 10.0f);
    EXPECT_TRUE(renderer->GetCastShadows());
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
}

TEST_F(IntermediateRendererTest, SubMeshIndexOutsideTheMeshFallsBackToTheFirst)
{
    // Pairs of the index asked for and the one expected. The mesh has sub-meshes 0 and 1, so 2, 5
    // and -1 fall back to 0.
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Make(kIdentity, 0, c[0])->GetSubsetIndex(0), c[1]) << "asked " << c[0];
}

TEST_F(IntermediateRendererTest, LayerOutsideTheMaskRangeIsZeroInRendererAndNode)
{
    // A layer is a bit number in a 32-bit mask. Shifting by 32 or more, or by a negative count, is
    // undefined in C++, so such layers are stored as 0.
    const int cases[][2] = {{5, 5}, {31, 31}, {32, 0}, {40, 0}, {-3, 0}};
    for (const auto& c : cases) {
        MeshIntermediateRenderer* renderer = Make(kIdentity, c[0]);
        EXPECT_EQ(renderer->GetLayer(), c[1]) << "asked " << c[0];
        EXPECT_EQ(renderer->GetLayerMask(), 1u << c[1]);
        // The node holds its own copy of the layer, so checking the renderer alone would not show
        // a node left with the number asked for.
        const SceneNode& node = FrameList().Nodes()[FrameList().Count() - 1];
        EXPECT_EQ(node.layer, c[1]) << "asked " << c[0];
        EXPECT_EQ(node.staticIndex, -1);
        EXPECT_EQ(node.renderer, renderer);
    }
}

TEST_F(IntermediateRendererTest, CullingSeesTheFrameRenderersOnTheirStoredLayer)
{
    Make(kIdentity, 40);  // was read as layer 8 by the culling
    // Layer 40 is stored as 0, so mask 1 finds the renderer and mask 256 does not. Bit 8 is tried
    // because 40 modulo 32 is 8, the bit a wrapped shift would give.
    for (uint32_t mask : {1u << 0, 1u << 8}) {
        CullResults results;
        // The six planes face along the axes at a distance of 1000 and form a box far larger than
        // the mesh, so the layer mask alone decides what is visible.
        for (int i = 0; i < 6; ++i)
            results.parameters.cullingPlanes[i] =
                Plane(Vector3f(i == 0 ? 1.f : i == 1 ? -1.f : 0, i == 2 ? 1.f : i == 3 ? -1.f : 0,
                               i == 4 ? 1.f : i == 5 ? -1.f : 0),
                      1000.0f);
        results.parameters.cullingMask = mask;
        results.parameters.layerCullMode = kLayerCullSpherical;
        SetupSceneCullLists(results);
        CurrentRendererScene()->BeginCulling();
        CullScene(results);
        CurrentRendererScene()->EndCulling();
        EXPECT_EQ(results.visible[kSceneIntermediateRenderers].count, mask == 1u ? 1 : 0) << "mask " << mask;
    }
}

TEST_F(IntermediateRendererTest, ClearingDestroysFromTheIndexAndReleasesTheFrameList)
{
    for (int i = 0; i < 5; ++i)
        Make(kIdentity);
    EXPECT_EQ(mesh->GetObjectUsers().Count(), 5);
    // The argument is the first index to go: entries 0 to 2 stay, 3 and 4 are destroyed, and the
    // mesh drops from five users to three.
    FrameList().Clear(3);
    EXPECT_EQ(FrameList().Count(), 3);
    EXPECT_EQ(mesh->GetObjectUsers().Count(), 3);
    ReleaseIntermediateRenderers();
    EXPECT_EQ(FrameList().Count(), 0);
    EXPECT_EQ(mesh->GetObjectUsers().Count(), 0);

    // A camera's own list.
    IntermediateRendererList cameraList;
    cameraList.Add(Make(kIdentity), 0);
    EXPECT_EQ(cameraList.Count(), 1);
}

TEST_F(IntermediateRendererTest, ArraysACullHoldsStayReadableWhenScriptsAddMore)
{
    MeshIntermediateRenderer* first = Make(kIdentity, 7);
    CullResults results;
    SetupSceneCullLists(results);
    // This copies the count and the array pointers, not the arrays. If adding renderers freed the
    // old storage on growth, the reads after the loop would touch released memory.
    const RendererCullData held = results.renderers[kSceneIntermediateRenderers];
    ASSERT_EQ(held.count, 1);
    for (int i = 0; i < 100; ++i)  // as a script drawing from a camera message
        Make(kIdentity);
    EXPECT_EQ(held.nodes[0].renderer, first);
    EXPECT_EQ(held.nodes[0].layer, 7);
    EXPECT_EQ(held.bounds[0].m_Extent.x, 1.0f);
    EXPECT_EQ(FrameList().Count(), 101);
    EXPECT_EQ(FrameList().Nodes()[0].renderer, first);
}

TEST_F(IntermediateRendererTest, DestroyedMeshLeavesRenderersThatDrawNothing)
{
    MeshIntermediateRenderer* first = Make(kIdentity);
    MeshIntermediateRenderer* second = Make(kIdentity);
    DestroyObjectAndFree(mesh);
    // The fixture's pointer would dangle otherwise, and Make uses it by default.
    mesh = nullptr;
    for (MeshIntermediateRenderer* renderer : {first, second}) {
        EXPECT_EQ(renderer->GetMesh(), nullptr);
        EXPECT_FALSE(renderer->IsConnected());
    }
    ReleaseIntermediateRenderers();  // destroying them touches no list
    EXPECT_EQ(FrameList().Count(), 0);
}

TEST_F(IntermediateRendererTest, UsersAreToldInJoiningOrderAndOnlyOfDeletionAndChange)
{
    std::vector<std::string> log;
    LoggingIntermediateRenderer a("A", log), b("B", log), c("C", log);
    // Initialize is called directly instead of Create because these renderers are on the stack: a
    // list that took them in would try to destroy them.
    for (LoggingIntermediateRenderer* renderer : {&a, &b, &c})
        renderer->Initialize(kIdentity, mesh, mesh->GetBounds(), PPtr<Material>(), 0, false, false, 1);
    const AABB before = a.GetTransformInfo().worldAABB;

    // Event 2 is neither the deletion nor the bounds change, so no renderer may be told.
    mesh->GetObjectUsers().Notify(2);
    EXPECT_TRUE(log.empty());

    // A vertex count change moves the bounds: event 1, nothing else changes.
    const Vector3f more[] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 1}, {1, 0, 1}, {0, 1, 1}, {9, 9, 9}};
    mesh->SetVertices(more, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"A changed", "B changed", "C changed"}));
    EXPECT_EQ(a.GetMesh(), mesh);
    // The world bounds were worked out by Initialize; the notice alone does not recompute them
    // here, though the new vertex at (9, 9, 9) lies outside.
    EXPECT_EQ(a.GetTransformInfo().worldAABB.m_Extent, before.m_Extent);

    // Re-initialising B moves it to the end of the list.
    log.clear();
    // Initialising again leaves the mesh's user list and joins it anew, so the order A, B, C
    // becomes A, C, B.
    b.Initialize(kIdentity, mesh, mesh->GetBounds(), PPtr<Material>(), 0, false, false, 0);
    DestroyObjectAndFree(mesh);
    mesh = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"A deleted", "C deleted", "B deleted"}));
}

TEST_F(IntermediateRendererTest, UsersMayLeaveWhileTheListIsWalked)
{
    struct User : ObjectUser {
        std::vector<int>* log = nullptr;
        int id = 0;
        ObjectUser* leaving = nullptr;
        void OnUsedObjectDeleted() override
        {
            log->push_back(id);
            if (leaving != nullptr)
                leaving->Detach();
        }
    };
    std::vector<int> log;
    User users[4];
    ObjectUserList list;
    for (int i = 0; i < 4; ++i) {
        users[i].log = &log;
        users[i].id = i;
        list.Add(users[i]);
    }
    // The walk has to survive the loss of the user being told and of the one it would visit next.
    // User 0 removes itself and user 1 removes user 2, so 2 is not told but 3 still is; users 1
    // and 3 remain.
    users[0].leaving = &users[0];  // itself
    users[1].leaving = &users[2];  // the next one
    list.Notify(ObjectUserList::kDeleted);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_FALSE(users[1].IsConnected());
}

TEST_F(IntermediateRendererTest, DistanceSortingVariantKeepsItsOrderBoundsAndProperties)
{
    // These bounds differ from the mesh's own, and the matrix is the identity, so a world centre
    // at y = 5 shows that the given bounds are used.
    const AABB given(Vector3f(0, 5, 0), Vector3f(3, 3, 3));
    auto* renderer = MeshIntermediateRendererWithDistanceSortingOrder::Create(
        kIdentity, mesh, 77, given, PPtr<Material>(), 2, false, true, 1, nullptr);
    EXPECT_EQ(renderer->GetDistanceSortingOrder(), 77);
    EXPECT_EQ(renderer->GetTransformInfo().worldAABB.m_Center.y, 5.0f);
    EXPECT_EQ(renderer->GetSubsetIndex(0), 1);
    EXPECT_EQ(Make(kIdentity)->GetDistanceSortingOrder(), 0);

    PropertyBlock block;
    block.AddFloat(3, 0.25f);
    renderer->SetPropertyBlock(block);
    // Emptying the block after handing it over shows that the renderer keeps its own copy of the
    // values.
    block.Clear();
    ASSERT_NE(renderer->GetCustomProperties(), nullptr);
    EXPECT_EQ(*renderer->GetCustomProperties()->GetFloat(3), 0.25f);
    EXPECT_NE(renderer->GetCustomPropertiesHash(), 0u);
}

TEST_F(IntermediateRendererTest, DrawingAMeshGoesToTheCameraOrTheFrame)
{
    PropertyBlock block;
    block.AddFloat(1, 2.0f);
    DrawMeshWithIntermediateRenderers(mesh, kIdentity, PPtr<Material>(), 3, nullptr, 1, &block, true,
                                      true);
    // A null mesh is ignored rather than listed, so the count below stays at 1.
    DrawMeshWithIntermediateRenderers(nullptr, kIdentity, PPtr<Material>(), 3, nullptr, 0, nullptr,
                                      true, true);
    ASSERT_EQ(FrameList().Count(), 1);
    IntermediateRenderer* renderer = FrameList().GetRenderer(0);
    EXPECT_EQ(renderer->GetLayer(), 3);
    EXPECT_EQ(renderer->GetSubsetIndex(0), 1);
    EXPECT_NE(renderer->GetCustomProperties(), nullptr);
}

TEST_F(IntermediateRendererTest, CameraRenderersAreCulledByThatCameraAndGoWhenItsRenderEnds)
{
    RecordingGfxDevice device;
    GameObject* go = MakeGameObject("camera", false);
    auto* camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    ASSERT_NE(camera, nullptr);
    Matrix4x4f ahead = kIdentity;
    // Row 2, column 3 is the translation in z, which puts the mesh five units in front of the
    // camera.
    ahead.Get(2, 3) = 5.0f;
    for (int i = 0; i < 2; ++i)
        MeshIntermediateRenderer::Create(ahead, mesh, PPtr<Material>(), 0, true, true, 0, camera);
    EXPECT_EQ(camera->GetIntermediateRenderers().Count(), 2);
    EXPECT_EQ(FrameList().Count(), 0);
    EXPECT_EQ(mesh->GetObjectUsers().Count(), 2);

    // The first eye of a stereo pair keeps them for the second.
    for (int flags : {Camera::kRenderFlagKeepIntermediateRenderers, 0}) {
        CullResults results;
        camera->CullDefault(results);
        EXPECT_EQ(results.visible[kCameraIntermediateRenderers].count, 2);
        camera->Render(results, Camera::kRenderFlagSetRenderTarget | flags);
        EXPECT_EQ(camera->GetIntermediateRenderers().Count(), flags != 0 ? 2 : 0);
    }
    // Emptying the camera's list destroyed the renderers, so the mesh has no users left.
    EXPECT_EQ(mesh->GetObjectUsers().Count(), 0);
}

}  // namespace
