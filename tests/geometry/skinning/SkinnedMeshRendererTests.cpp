/*
 * Tests the state a renderer keeps for itself: blend shape weights, bones, bounds and the fields
 * it saves, without running a skinning pass. SetUp puts the renderer on a game object but gives it
 * no mesh; a test that needs one calls SetMesh, directly or through GiveChannels. Refused calls
 * are checked by both the text and the number of captured log entries.
 */
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

class SkinnedMeshRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        go = MakeGameObject("Body", false);
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetVertices(points, 3);
        mesh->OnAwake(0);
        renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
        go->AddComponentInternal(renderer);
    }
    void TearDown() override { DestroyObjectAndFree(mesh); }

    void GiveChannels(int count)
    {
        // The channels stay unnamed, as these tests depend on their number alone.
        mesh->GetBlendShapeData().channels.resize(count);
        renderer->SetMesh(mesh);
    }

    // As members, the device and the log exist before SetUp runs and outlast TearDown.
    RecordingGfxDevice device;
    LogCapture log;
    GameObject* go = nullptr;
    Mesh* mesh = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

} // namespace

TEST_F(SkinnedMeshRendererTest, StoredWeightsFollowTheChannelCountAtAwake)
{
    struct Case {
        int channels;
        std::vector<float> stored;
        std::vector<float> expected;
    };
    // One case each for weights that are cut off, filled up with 0 and dropped altogether.
    const Case cases[] = {
        {2, {0.5f, 0.25f, 0.75f, 1.0f}, {0.5f, 0.25f}},
        {3, {0.5f}, {0.5f, 0.0f, 0.0f}},
        {0, {0.5f}, {}},
    };
    for (const Case& c : cases) {
        GiveChannels(c.channels);
        // Puts the weights in directly, without fitting them to the channels, so that the fitting
        // seen below is done by OnAwake.
        renderer->GetBlendShapeWeightsForWriting().assign(c.stored.begin(), c.stored.end());
        renderer->OnAwake(0);
        const LabeledArray<float>& weights = renderer->GetBlendShapeWeights();
        EXPECT_EQ(std::vector<float>(weights.begin(), weights.end()), c.expected) << c.channels << " channels";
    }
}

TEST_F(SkinnedMeshRendererTest, WeightsPastTheChannelsAreRefusedWithTheWeightCount)
{
    GiveChannels(3);
    renderer->GetBlendShapeWeightsForWriting().assign(1, 0.25f);
    renderer->SetBlendShapeWeight(3, 1.0f);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    // The channel count, 3, decides that index 3 is refused, but the size in the message is that
    // of the weight array, which holds one entry.
    EXPECT_EQ(LogCapture::Entries()[0].message, "Array index (3) is out of bounds (size=1)");
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 1u);

    // An accepted write grows the array to the full channel count and not just to the index; the
    // entry skipped on the way reads 0.
    renderer->SetBlendShapeWeight(2, 0.5f);
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 3u);
    EXPECT_EQ(renderer->BlendShapeWeight(2), 0.5f);
    EXPECT_EQ(renderer->BlendShapeWeight(1), 0.0f);
    // Reading past the end gives 0, unlike a write, which is refused with an error.
    EXPECT_EQ(renderer->BlendShapeWeight(7), 0.0f);
}

TEST_F(SkinnedMeshRendererTest, MismatchedBoneNamesAndBindPosesAreReportedAtEveryAttempt)
{
    Matrix4x4f poses[2];
    poses[0].MakeIdentity();
    poses[1].MakeIdentity();
    mesh->SetBindPoses(poses, 2);
    // One name hash against two bind poses; the counts differ, whatever the hash is.
    mesh->GetBoneNameHashes().assign(1, 7u);
    renderer->SetMesh(mesh);
    Matrix4x4f out[2];
    EXPECT_FALSE(renderer->BoneWorldMatrices(out, 2));
    // The failure is not remembered: a second call checks again and logs again, hence two entries.
    EXPECT_FALSE(renderer->BoneWorldMatrices(out, 2));
    ASSERT_EQ(LogCapture::Entries().size(), 2u);
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        EXPECT_EQ(entry.message, "Bones do not match bindpose.");
}

TEST_F(SkinnedMeshRendererTest, AMissingBoneCountsAsTheIdentity)
{
    GameObject* boneObject = MakeGameObject("Bone", false);
    boneObject->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    // Instance ID 0 resolves to no transform. No mesh is set in this test, so the matrices come
    // from the bone list alone.
    const InstanceID bones[2] = {boneObject->GetTransform()->GetInstanceID(), 0};
    renderer->SetBones(bones, 2);
    Matrix4x4f out[2];
    ASSERT_TRUE(renderer->BoneWorldMatrices(out, 2));
    EXPECT_EQ(out[0].MultiplyPoint3(Vector3f(0, 0, 0)), Vector3f(1, 2, 3));
    EXPECT_EQ(out[1].MultiplyPoint3(Vector3f(4, 5, 6)), Vector3f(4, 5, 6));

    const InstanceID none[2] = {0, 0};
    renderer->SetBones(none, 2);
    // One resolved bone is enough for success, as above; with none the call fails instead of
    // handing out identities.
    EXPECT_FALSE(renderer->BoneWorldMatrices(out, 2)) << "no bone resolves";
    EXPECT_FALSE(renderer->BoneWorldMatrices(out, 3)) << "more than the bones";
}

TEST_F(SkinnedMeshRendererTest, ARootBoneKeepsTheBoundsRefreshingWhileUnseen)
{
    go->Activate();
    GameObject* root = MakeGameObject("Root", false);
    renderer->SetRootBone(root->GetTransform()->GetInstanceID());
    // The centre is the origin, so the world centre must equal the root's position, for example
    // (5, 0, 0) in the second round.
    renderer->SetStoredBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    for (float x : {0.0f, 5.0f, -2.0f}) {
        // The root moves without the renderer hearing of it; the refresh
        // the renderer queued for itself picks the move up.
        root->GetTransform()->SetPosition(Vector3f(x, 0, 0));
        renderer->UpdateRenderer();
        // Still pending after its own update: the renderer has queued itself again, which the next
        // round depends on.
        EXPECT_TRUE(renderer->IsPending());
        AABB world;
        renderer->GetWorldAABB(world);
        EXPECT_EQ(world.m_Center, Vector3f(x, 0, 0));
    }
    // This test never calls BecameVisible, so the bounds were refreshed for an unseen renderer.
    EXPECT_FALSE(renderer->IsSkinVisible());
}

TEST_F(SkinnedMeshRendererTest, FieldsSurviveAWriteReadBack)
{
    GiveChannels(2);
    GameObject* boneObject = MakeGameObject("Bone", false);
    // The second bone is deliberately empty, to show that a null reference keeps its place in the
    // list.
    const InstanceID bones[2] = {boneObject->GetTransform()->GetInstanceID(), 0};
    renderer->SetBones(bones, 2);
    renderer->SetRootBone(bones[0]);
    renderer->SetQuality(2);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->GetBlendShapeWeightsForWriting().assign({0.25f, 0.5f});
    renderer->SetStoredBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(*renderer, bytes, 0);
    // The copy is neither attached to a game object nor awakened, so what is compared below comes
    // straight from the bytes.
    auto* copy = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetMeshReference(), mesh->GetInstanceID());
    ASSERT_EQ(copy->GetBones().size(), 2u);
    EXPECT_EQ(copy->GetBones()[0].GetInstanceID(), bones[0]);
    EXPECT_EQ(copy->GetBones()[1].GetInstanceID(), 0);
    EXPECT_EQ(copy->GetQuality(), 2);
    EXPECT_TRUE(copy->GetUpdateWhenOffscreen());
    EXPECT_EQ(std::vector<float>(copy->GetBlendShapeWeights().begin(), copy->GetBlendShapeWeights().end()),
              (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(copy->GetStoredBounds().m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetStoredBounds().m_Extent, Vector3f(4, 5, 6));
    EXPECT_FALSE(copy->IsStoredBoundsDirty());
    // The copy has no game object and the fixture does not know it, so the test destroys it.
    DestroyObjectAndFree(copy);
}
