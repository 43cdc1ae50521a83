// The component's sample: playing states blended into the transforms bound
// below its game object, and rebinding when a bound object goes away.
#include "Runtime/animation/legacy/Animation.h"

#include <gtest/gtest.h>

#include "Runtime/animation/clip/AnimationClip.h"
#include "Runtime/animation/legacy/AnimationState.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "tests/animation/legacy/LegacyCurveTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace AnimationSampleTests {

using LegacyCurveTestSupport::LineX;

// root/A/B and root/C with an Animation component on root whose clip "run"
// moves A's x from 0 to 2 and B's from 0 to 4 over one second, and whose clip
// "idle" holds C at x = 5.
class AnimationSampleTest : public testing::Test {
protected:
    // The time manager is put in its slot first, then the hierarchy and the clips are built, and
    // the component awakes last, when its clips and game object are complete.
    void SetUp() override
    {
        StartSceneRuntime();
        auto* time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        SetManagerSlot(kTimeManagerSlot, time);
        // The clock starts at 10, which is why the cross-fade test passes absolute times from 10.0
        // upwards to UpdateAnimation.
        time->SetTime(10.0);
        root = MakeGameObject("root", false);
        a = MakeGameObject("A", false);
        b = MakeGameObject("B", false);
        SetParentOf(a, root);
        SetParentOf(b, a);
        c = MakeGameObject("C", false);
        SetParentOf(c, root);
        clip = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        clip->SetName("run");
        clip->SetAnimationType(1);
        // Curve paths start below the object that holds the component, so they leave out "root";
        // "A/B" is the child B of A.
        clip->GetPositionCurves().push_back({"A", LineX(0, 2)});
        clip->GetPositionCurves().push_back({"A/B", LineX(0, 4)});
        clip->OnAwake(0);
        idle = CreateSceneObject<AnimationClip>(ClassIDs::AnimationClip);
        idle->SetName("idle");
        idle->SetAnimationType(1);
        idle->GetPositionCurves().push_back({"C", LineX(5, 5)});
        idle->OnAwake(0);
        animation = CreateSceneObject<Animation>(ClassIDs::Animation);
        animation->GetClips().emplace_back(clip);
        animation->GetClips().emplace_back(idle);
        // Keeps the component idle until a test calls Play itself.
        animation->SetPlayAutomatically(false);
        root->AddComponentInternal(animation);
        animation->OnAwake(0);
    }

    // Sets the state's time directly and samples at once, so the result does not depend on the
    // clock or on an update. It moves only "run", which the test must have started for the pose to
    // be written.
    void SampleAt(float time)
    {
        animation->GetState("run")->SetTime(time);
        animation->Sample();
    }

    GameObject* root = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    AnimationClip* clip = nullptr;
    AnimationClip* idle = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationSampleTest, PlayMovesTheBoundTransforms)
{
    animation->Play("run", Animation::kStopSameLayer);
    SampleAt(0.5f);
    // Halfway through, A is at 0.5 * 2 = 1 and B at 0.5 * 4 = 2. B's value is local, so A's own
    // movement does not add to it.
    EXPECT_FLOAT_EQ(a->GetTransform()->GetLocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(b->GetTransform()->GetLocalPosition().x, 2.0f);
    // Two curves come from "run" and one from "idle": curves are bound for clips that are not
    // playing too.
    EXPECT_EQ(animation->GetBoundCurves().size(), 3u);

    // A stopped component writes nothing more.
    animation->StopAll();
    // No curve of A reaches 7, so finding it unchanged shows that the sample wrote nothing.
    a->GetTransform()->SetLocalPosition(Vector3f(7, 0, 0));
    animation->Sample();
    EXPECT_FLOAT_EQ(a->GetTransform()->GetLocalPosition().x, 7.0f);
}

TEST_F(AnimationSampleTest, DestroyingAnAnimatedChildRebindsWithoutWritingToIt)
{
    animation->Play("run", Animation::kStopSameLayer);
    SampleAt(0.5f);
    // The ID is read while the transform still exists, to be looked for among the targets later.
    const InstanceID gone = b->GetTransform()->GetInstanceID();

    DestroyObjectChecked(b, false);
    b = nullptr;
    // The first sample after the destruction has to bind again without B. A still follows its
    // curve, and time 1.0 gives the last key, 2, rather than wrapping round to 0.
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

    // Playing and sampling after a deactivation has to build the bindings afresh, or A would not
    // reach 2.
    animation->Play("run", Animation::kStopSameLayer);
    SampleAt(1.0f);
    EXPECT_FLOAT_EQ(a->GetTransform()->GetLocalPosition().x, 2.0f);
}

TEST_F(AnimationSampleTest, ACrossFadedOutStateIsSampledOnceInItsLastPose)
{
    animation->Play("idle", Animation::kStopSameLayer);
    animation->UpdateAnimation(10.0);
    EXPECT_FLOAT_EQ(c->GetTransform()->GetLocalPosition().x, 5.0f);

    // The fade takes 0.3 seconds, so it is still running at 10.1 and over by 10.5, when "idle" has
    // stopped.
    animation->CrossFade("run", 0.3f, Animation::kStopSameLayer);
    animation->UpdateAnimation(10.1);
    // Moves C off its pose, so that the 5 read after the next update must have been written by
    // that update, the one in which "idle" ends.
    c->GetTransform()->SetLocalPosition(Vector3f(0, 0, 0));
    animation->UpdateAnimation(10.5);
    ASSERT_FALSE(animation->IsPlaying("idle"));
    EXPECT_FLOAT_EQ(c->GetTransform()->GetLocalPosition().x, 5.0f);

    // By now "idle" has had its one last sample, and "run" has no curve for C, so the next update
    // must leave the 7 alone.
    c->GetTransform()->SetLocalPosition(Vector3f(7, 0, 0));
    animation->UpdateAnimation(10.6);
    EXPECT_FLOAT_EQ(c->GetTransform()->GetLocalPosition().x, 7.0f);
}

} // namespace AnimationSampleTests
