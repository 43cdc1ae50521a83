// The evaluation passes the manager runs: culling, root motion without a
// handler and through a built-in receiver, a disabled animator's own update,
// and the first-evaluation flag at a zero step.
#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/StateMachine.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/RootMotionData.h"
#include "tests/animation/animator/AnimatorSceneSupport.h"

namespace AnimatorManagerPassesTests {

using animator_scene_support::AnimatedObject;
using animator_scene_support::AnimatorScene;

// What the recording component heard of "OnAnimatorMoveBuiltin"; it moves
// the object to kBodyPosition itself and says so.
struct BuiltinReceiver {
    int calls = 0;
    RootMotionData last{};
};

// The message handler is a plain function without user data, so it shares its record with the
// tests through this single static object.
BuiltinReceiver& Receiver()
{
    static BuiltinReceiver receiver;
    return receiver;
}

const Vector3f kBodyPosition(5.0f, 6.0f, 7.0f);

void TakeBuiltinRootMotion(Object* receiver, int32_t, MessagePayload& payload)
{
    auto* data = static_cast<RootMotionData*>(payload.value.record);
    Receiver().calls++;
    // The record is copied before didApply is set, so the test can see that the motion arrived
    // with didApply 0. Copying afterwards would store the handler's own 1.
    Receiver().last = *data;
    static_cast<Component*>(receiver)->GetGameObject().GetTransform()->SetPosition(kBodyPosition);
    data->didApply = 1;
}

class AnimatorPassTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The handler is registered in the callback given to the runtime's start, so it is in
        // place before a test creates a recording component.
        StartSceneRuntime([] {
            RegisterMessageHandler(RecordingComponent::kClassID, kOnAnimatorMoveBuiltin, &TakeBuiltinRootMotion,
                                   kPayloadRootMotion);
        });
        // The static record survives from one test to the next, so it is reset here to keep the
        // call counts apart.
        Receiver() = BuiltinReceiver{};
        const AnimatorScene::GenericAssets assets = scene.MakeGenericAssets();
        avatar = assets.avatar;
        controller = assets.controller;
        ASSERT_NE(avatar, nullptr);
        ASSERT_NE(controller, nullptr);
    }
    AnimatedObject Make(const char* name, int32_t mode = Animator::kUpdateNormal, bool enabled = true)
    {
        return scene.MakeAnimated(name, avatar, false, controller, mode, enabled);
    }
    // Valid only while the animator is bound, since the memory pointer is dereferenced without a
    // check.
    static const gaitwork::AvatarMemory& Memory(const AnimatedObject& object)
    {
        return *object.animator->GetBound().memory;
    }
    // Reads the time of the current state in the first state machine. Above 0 it shows that the
    // state machine has advanced, whether or not a pose was written.
    static float StateTime(const AnimatedObject& object)
    {
        return Memory(object).m_ControllerMemory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime;
    }
    // Runs both passes for one animator. The unscaled step defaults to 0, which is enough for
    // animators in normal mode.
    static void Step(const AnimatedObject& object, float deltaTime, float unscaledDeltaTime = 0.0f)
    {
        Animator* animator = object.animator;
        Animator::UpdateAnimators(&animator, 1, true, true, deltaTime, unscaledDeltaTime);
    }

    AnimatorScene scene;
    Avatar* avatar = nullptr;
    AnimatorController* controller = nullptr;
};

TEST_F(AnimatorPassTest, ACulledAnimatorAdvancesItsStateMachineButWritesNoPose)
{
    AnimatedObject culled = Make("Culled");
    culled.animator->SetCullingMode(Animator::kCullBasedOnRenderers);
    // Culling is set up again after the mode change, since visible is worked out there. With no
    // renderer to watch it becomes 0.
    culled.animator->SetupCulling();
    ASSERT_EQ(culled.animator->visible, 0) << "no renderer in the hierarchy";
    Step(culled, 0.1f);
    Step(culled, 0.1f);
    EXPECT_GT(StateTime(culled), 0.0f);
    EXPECT_TRUE(Memory(culled).m_FirstEval) << "the write-back pass skipped it";
}

TEST_F(AnimatorPassTest, WithoutHandlerOrRootMotionTheTransformStaysAndTheAvatarFollowsIt)
{
    AnimatedObject object = Make("Still");
    object.animator->SetApplyRootMotion(false);
    Transform& transform = *object.root->GetTransform();
    transform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Step(object, 0.1f);
    EXPECT_EQ(transform.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    // A second, different position shows that the avatar's own transform is read anew in each step
    // and not kept from the first one.
    transform.SetPosition(Vector3f(-4.0f, 0.5f, 8.0f));
    Step(object, 0.1f);
    const gaitwork::float4 t = Memory(object).m_AvatarX.t;
    EXPECT_EQ(Vector3f(t.x(), t.y(), t.z()), Vector3f(-4.0f, 0.5f, 8.0f));
    EXPECT_EQ(transform.GetPosition(), Vector3f(-4.0f, 0.5f, 8.0f));
}

TEST_F(AnimatorPassTest, ABuiltinReceiverTakesTheRootMotionAndTheTransformIsLeftToIt)
{
    AnimatedObject object = Make("Body");
    object.root->AddComponentInternal(CreateSceneObject<RecordingComponent>(RecordingComponent::kClassID));
    // The start position differs from kBodyPosition, so finding the object there afterwards proves
    // that the receiver moved it.
    object.root->GetTransform()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Step(object, 0.1f);
    ASSERT_EQ(Receiver().calls, 1);
    EXPECT_EQ(Receiver().last.didApply, 0) << "handed over unapplied";
    EXPECT_EQ(Receiver().last.deltaPosition, object.animator->deltaPosition);
    EXPECT_EQ(object.root->GetTransform()->GetPosition(), kBodyPosition) << "the animator left the receiver's move";
    // The avatar has to take over the position the receiver chose. If it kept its own result, the
    // next step would start from a place where the object no longer is.
    const gaitwork::float4 t = Memory(object).m_AvatarX.t;
    EXPECT_EQ(Vector3f(t.x(), t.y(), t.z()), kBodyPosition);
}

TEST_F(AnimatorPassTest, ADisabledAnimatorBindsAndEvaluatesThroughItsOwnUpdate)
{
    AnimatedObject object = Make("Off", Animator::kUpdateNormal, false);
    // Unbinding first makes sure that the binding found after Update was made by Update itself and
    // not while the scene was built.
    object.animator->Unbind();
    ASSERT_FALSE(object.animator->IsBound());
    object.animator->Update(0.1f);
    ASSERT_TRUE(object.animator->IsBound());
    EXPECT_GT(StateTime(object), 0.0f);
    EXPECT_FALSE(Memory(object).m_FirstEval);
}

TEST_F(AnimatorPassTest, AWriteBackAtAZeroStepKeepsTheFirstEvaluationFlag)
{
    AnimatedObject normal = Make("Normal");
    AnimatedObject unscaled = Make("Unscaled", Animator::kUpdateUnscaledTime);
    Animator* animators[] = {normal.animator, unscaled.animator};
    // The scaled step is 0 and the unscaled one 0.1. The unscaled animator's state moves on, yet
    // both keep their flag because the scaled step is 0.
    Animator::UpdateAnimators(animators, 2, true, true, 0.0f, 0.1f);
    EXPECT_TRUE(Memory(normal).m_FirstEval);
    EXPECT_TRUE(Memory(unscaled).m_FirstEval) << "the pass's scaled step decides, not the animator's";
    EXPECT_GT(StateTime(unscaled), 0.0f);

    // With a scaled step of 0.1 the same call clears the flag on both, which shows that the
    // write-back does reach them.
    Animator::UpdateAnimators(animators, 2, true, true, 0.1f, 0.1f);
    EXPECT_FALSE(Memory(normal).m_FirstEval);
    EXPECT_FALSE(Memory(unscaled).m_FirstEval);
}

TEST_F(AnimatorPassTest, AnimatorsThatCannotBindAndNullEntriesAreSkipped)
{
    AnimatedObject plain = scene.MakeAnimated("Plain", avatar, false, nullptr);
    // The first entry has an avatar but no controller and the second is null. The pass must step
    // over both without creating evaluation data.
    Animator* animators[] = {plain.animator, nullptr};
    Animator::UpdateAnimators(animators, 2, true, true, 0.1f, 0.1f);
    EXPECT_FALSE(plain.animator->IsBound());
    EXPECT_EQ(plain.animator->GetBound().evaluation, nullptr);
}

} // namespace AnimatorManagerPassesTests

namespace AnimatorManagerPassesTests {

TEST_F(AnimatorPassTest, RecordingKeepsAFramePerWriteBackAndANegativeSpeedPlaysThemBack)
{
    AnimatedObject object = Make("Recorded");
    Animator& animator = *object.animator;
    // The playback has to be prepared before recording starts. The argument 0 doesn't mean room
    // for no frames, since four are kept below.
    ASSERT_TRUE(animator.playback.Prepare(0));
    animator.recorderMode = Animator::kRecorderRecord;
    for (int frame = 0; frame < 4; ++frame)
        Step(object, 0.1f);
    ASSERT_EQ(animator.playback.Frames().size(), 4u);
    const float recorded = StateTime(object);
    // The first frame is stored at time 0, so four steps of 0.1 put the frames at 0, 0.1, 0.2 and
    // 0.3 and leave the cursor on the last.
    EXPECT_FLOAT_EQ(animator.playback.CursorTime(), 0.3f);

    // A negative speed turns the step into a seek through the recording: 0.3 - 0.1 gives 0.2. The
    // state time then comes from that stored frame and is lower than the one noted before.
    animator.speed = -1.0f;
    Step(object, 0.1f);
    EXPECT_NE(animator.GetBound().memoryBlobSize, 0u) << "the memory is the sought frame's contiguous copy";
    EXPECT_NEAR(animator.playbackTime, 0.2f, 1e-6f);
    EXPECT_LT(StateTime(object), recorded) << "back at an earlier frame";
    EXPECT_EQ(animator.playback.Frames().size(), 4u) << "playing back records nothing";
}

} // namespace AnimatorManagerPassesTests
