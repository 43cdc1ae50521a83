/*
 * Checks how a MeshFilter hands its mesh to the other components of a game object and when it
 * makes an instance of its own. The fixture builds one game object with a filter, and the tests
 * add a renderer or particle emitter before or after the mesh is set. GetInstantiatedMesh creates
 * or copies a mesh on its first call and returns that same mesh later. Meshes are destroyed in
 * TearDown through the meshes list, so a test has to add the instances it causes the filter to
 * make.
 */
#include "Runtime/geometry/mesh/MeshFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/geometry/legacyparticles/MeshParticleEmitter.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/geometry/mesh/MeshSceneTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

class MeshFilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartMeshSceneRuntime();
        go = MakeGameObject("Rock", false);
        filter = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
        go->AddComponentInternal(filter);
    }
    void TearDown() override
    {
        for (Mesh* mesh : meshes)
            DestroyObjectAndFree(mesh);
    }

    // The vertices are set before OnAwake runs. The new mesh goes into the list for TearDown, so a
    // test must not destroy it too.
    Mesh* MakeMesh(const char* name)
    {
        Mesh* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->SetName(name);
        const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(points, 3);
        mesh->OnAwake(0);
        meshes.push_back(mesh);
        return mesh;
    }
    MeshRenderer* AddRenderer()
    {
        auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
        go->AddComponentInternal(renderer);
        return renderer;
    }

    RecordingGfxDevice device;
    GameObject* go = nullptr;
    MeshFilter* filter = nullptr;
    std::vector<Mesh*> meshes;
};

} // namespace

// With no mesh to copy, the filter makes an empty one, and from then on it is the shared mesh as
// well.
TEST_F(MeshFilterTest, AFreshFilterMakesAnEmptyMeshNamedAfterItsGameObject)
{
    EXPECT_EQ(filter->GetSharedMesh(), nullptr);
    Mesh* mesh = filter->GetInstantiatedMesh();
    ASSERT_NE(mesh, nullptr);
    meshes.push_back(mesh);
    EXPECT_STREQ(mesh->GetName(), "Rock");
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(filter->GetSharedMesh(), mesh);
    EXPECT_EQ(filter->GetInstantiatedMesh(), mesh);
}

TEST_F(MeshFilterTest, AReadableMeshIsCopiedOnceAndTheAssetStaysUntouched)
{
    Mesh* asset = MakeMesh("Boulder");
    MeshRenderer* renderer = AddRenderer();
    filter->SetMesh(asset);
    Mesh* instance = filter->GetInstantiatedMesh();
    ASSERT_NE(instance, nullptr);
    // Must hold before the push below: the asset is already in the list, and a second entry would
    // destroy it twice.
    ASSERT_NE(instance, asset);
    meshes.push_back(instance);
    EXPECT_STREQ(instance->GetName(), "Boulder Instance");
    EXPECT_EQ(instance->GetVertexCount(), 3u);
    EXPECT_EQ(filter->GetInstantiatedMesh(), instance);
    EXPECT_EQ(renderer->GetSharedMeshReference(), instance->GetInstanceID());

    // Moves the instance and then reads the asset, which shows that the copy has vertex data of
    // its own.
    const Vector3f moved[3] = {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    instance->SetVertices(moved, 3);
    std::vector<Vector3f> assetPoints(3);
    asset->GetVertices(assetPoints.data());
    EXPECT_EQ(assetPoints[0], Vector3f(0, 0, 0));
}

TEST_F(MeshFilterTest, TheRendererAndMeshEmitterFollowTheFilterNowAndWhenAddedLater)
{
    Mesh* first = MakeMesh("First");
    MeshRenderer* renderer = AddRenderer();
    auto* emitter = CreateSceneObject<MeshParticleEmitter>(ClassIDs::MeshParticleEmitter);
    go->AddComponentInternal(emitter);
    filter->SetMeshReference(first->GetInstanceID());
    EXPECT_EQ(renderer->GetSharedMeshReference(), first->GetInstanceID());
    EXPECT_EQ(emitter->GetMesh(), first->GetInstanceID());
    // The filter's own instance becomes the emitter's too.
    Mesh* instance = filter->GetInstantiatedMesh();
    meshes.push_back(instance);
    EXPECT_EQ(emitter->GetMesh(), instance->GetInstanceID());

    // The reverse order on a second object: its filter already has a mesh when the renderer and
    // emitter arrive, so they have to pick it up while being added.
    GameObject* other = MakeGameObject("Other", false);
    auto* laterFilter = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
    other->AddComponentInternal(laterFilter);
    laterFilter->SetMesh(first);
    auto* laterRenderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    other->AddComponentInternal(laterRenderer);
    EXPECT_EQ(laterRenderer->GetSharedMeshReference(), first->GetInstanceID());
    auto* laterEmitter = CreateSceneObject<MeshParticleEmitter>(ClassIDs::MeshParticleEmitter);
    other->AddComponentInternal(laterEmitter);
    EXPECT_EQ(laterEmitter->GetMesh(), first->GetInstanceID());
}

TEST_F(MeshFilterTest, TheMeshReferenceSurvivesAWriteReadBack)
{
    Mesh* asset = MakeMesh("Stored");
    filter->SetMesh(asset);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(*filter, bytes, 0);
    auto* copy = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetMeshReference(), asset->GetInstanceID());
    // The copy was not attached to a game object and is not in the meshes list, so the test
    // destroys it itself.
    DestroyObjectAndFree(copy);
}
