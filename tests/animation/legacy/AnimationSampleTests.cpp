// The component's sample: playing states blended into the transforms bound
// below its game object, and rebinding when a bound object goes away.
#include "Runtime/animation/legacy/Animation.h"

#include <gtest/gtest.h>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimationSampleTests {

AnimationCurveVec3 LineX(float from, float to)
{
    AnimationCurveVec3 curve;
    curve.GetKeys().push_back({0.0f, Vector3f(from, 0, 0)});
    curve.GetKeys().push_back({1.0f, Vector3f(to, 0, 0)});
    return curve;
}

// root/A/B with an Animation component on root whose clip "run" moves A's x
// from 0 to 2 and B's from 0 to 4 over one second.
class AnimationSampleTest : public testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        root = MakeGameObject("root", false);
        a = MakeGameObject("A", false);
        b = MakeGameObject("B", false);
        SetParentOf(a, root);
        SetParentOf(b, a);
        clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        clip->SetName("run");
        clip->SetAnimationType(1);
        clip->GetPositionCurves().push_back({"A", LineX(0, 2)});
        clip->GetPositionCurves().push_back({"A/B", LineX(0, 4)});
        clip->OnAwake(0);
        animation = CreateSceneObject<Animation>(ClassIDs::Animation);
        animation->GetClips().emplace_back(clip);
        animation->SetPlayAutomatically(false);
        root->AddComponentInternal(animation);
        animation->OnAwake(0);
    }

    void SampleAt(float time)
    {
        animation->GetState("run")->SetTime(time);
        animation->Sample();
    }

    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    AnimationClip* clip = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationSampleTest, PlayMovesTheBoundTransforms)
{
    animation->Play("run", Animation::kStopSameLayer);
    SampleAt(0.5f);
    EXPECT_FLOAT_EQ(a->GetTransform()->GetLocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(b->GetTransform()->GetLocalPosition().x, 2.0f);
    EXPECT_EQ(animation->GetBoundCurves().size(), 2u);

    // A stopped component writes nothing more.
    animation->StopAll();
    a->GetTransform()->SetLocalPosition(Vector3f(7, 0, 0));
    animation->Sample();
    EXPECT_FLOAT_EQ(a->GetTransform()->GetLocalPosition().x, 7.0f);
}

TEST_F(AnimationSampleTest, DestroyingAnAnimatedChildRebindsWithoutWritingToIt)
{
    animation->Play("run", Animation::kStopSameLayer);
    SampleAt(0.5f);
    const InstanceID gone = b->GetTransform()->GetInstanceID();

    DestroyObjectChecked(b, false);
    b = nullptr;
    SampleAt(1.0f);
    EXPECT_FLOAT_EQ(a->GetTransform()->GetLocalPosition().x, 2.0f);
    for (const CurveTarget& target : animation->GetBoundCurves())
        EXPECT_NE(target.targetInstanceID, gone);
}

TEST_F(AnimationSampleTest, DeactivationDropsTheBoundCurves)
{
    animation->Play("run", Animation::kStopSameLayer);
    SampleAt(0.5f);
    animation->Deactivate(0);
    EXPECT_TRUE(animation->GetBoundCurves().empty());

    animation->Play("run", Animation::kStopSameLayer);
    SampleAt(1.0f);
    EXPECT_FLOAT_EQ(a->GetTransform()->GetLocalPosition().x, 2.0f);
}

} // namespace AnimationSampleTests
