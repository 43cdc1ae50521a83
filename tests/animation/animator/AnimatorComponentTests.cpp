// The animator component: its file form, binding and unbinding, culling and
// the search for the avatar root.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/animation/animator/Animator.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimatorComponentTests {

class AnimatorComponentTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DestroyObjectAndFree(*it);
    }
    GameObject* MakeObject(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = MakeGameObject(name, false);
        if (parent != nullptr)
            SetParentOf(go, parent);
        made.push_back(go);
        return go;
    }
    Animator* AddAnimator(GameObject& go)
    {
        auto* animator = CreateSceneObject<Animator>(ClassIDs::Animator);
        animator->Reset();
        go.AddComponentInternal(animator);
        return animator;
    }
    std::vector<Object*> made;
};

TEST_F(AnimatorComponentTest, FileFormRoundTripsByteForByte)
{
    GameObject* go = MakeObject("Rig");
    Animator* animator = AddAnimator(*go);
    animator->SetCullingMode(1);
    animator->SetUpdateMode(2);
    animator->SetApplyRootMotion(false);
    animator->SetAllowConstantClipSamplingOptimization(false);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*animator, bytes, 0);

    auto* read = CreateSceneObject<Animator>(ClassIDs::Animator);
    ReadObjectFromBytes(*read, bytes, 0);
    LabeledArray<uint8_t> again{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*read, again, 0);
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(read->GetCullingMode(), 1);
    EXPECT_EQ(read->GetUpdateMode(), 2);
    EXPECT_FALSE(read->GetApplyRootMotion());
    EXPECT_TRUE(read->HasTransformHierarchy());
    DestroyObjectAndFree(read);
}

TEST_F(AnimatorComponentTest, WithoutAvatarBindsADefaultConstant)
{
    GameObject* go = MakeObject("Plain");
    Animator* animator = AddAnimator(*go);
    const gaitwork::AvatarConstant* constant = animator->GetAvatarConstant();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(animator->GetBound().ownsDefaultAvatar, 1);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    EXPECT_FALSE(animator->IsBound());
    animator->Unbind();
    EXPECT_EQ(animator->GetBound().avatarConstant, nullptr);
    EXPECT_EQ(animator->GetBound().ownsDefaultAvatar, 0);
}

} // namespace AnimatorComponentTests
