/*
 * Follows a body's pose through the fixed step and the frames between steps. The step simulates
 * and writes poses to the transforms, InterpolatePoses then shifts the transforms by the time
 * elapsed since the step, and ResetInterpolatedPoses puts them back on the simulated pose. The
 * interpolation tests therefore step first, then set the frame time, then interpolate. A body's
 * own position is the simulated one and its transform's the displayed one, so comparing them shows
 * which of the two a call has moved. Other tests cover the hook slots, the depth lists that order
 * the write-back, and the scene's report objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/RigidbodyInterpolationNode.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/ConsoleCapture.h"
#include "tests/physics/RigidbodyTestSupport.h"

namespace {

constexpr char kTooDeep[] = "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange";

// A body moving along x at 10 m/s without gravity or drag.
Rigidbody* Launch(Rigidbody* body, uint8_t interpolation)
{
    // One 0.02 s step carries the body 0.2 m. Interpolation 1 blends from the previous pose to the
    // simulated one, 2 runs ahead of the simulated one.
    body->SetUseGravity(false);
    body->SetInterpolation(interpolation);
    body->SetVelocity({10.0f, 0.0f, 0.0f});
    return body;
}

TEST_F(RigidbodyTest, TheModuleInstallsTheStepInItsHookSlots)
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_NE(hooks.PhysicsFixedStep, nullptr);
    EXPECT_NE(hooks.PhysicsInterpolate, nullptr);
    EXPECT_NE(hooks.PhysicsZeroStep, nullptr);
    EXPECT_NE(hooks.PhysicsRestorePoses, nullptr);
    EXPECT_NE(hooks.ClothUpdate, nullptr);

    Rigidbody* body = MakeBody();
    CallPlayerLoopHook(hooks.PhysicsFixedStep);
    EXPECT_NEAR(body->GetVelocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_LT(TransformOf(*body).GetPosition().y, 0.0f);
    const Vector3f written = TransformOf(*body).GetPosition();
    CallPlayerLoopHook(hooks.PhysicsZeroStep);
    EXPECT_EQ(TransformOf(*body).GetPosition(), written);
}

TEST_F(RigidbodyTest, InterpolationBlendsAndExtrapolationLeadsByTheElapsedTime)
{
    Rigidbody* blended = Launch(MakeBody(), 1);
    Rigidbody* leading = Launch(MakeBody({0.0f, 0.0f, 5.0f}), 2);
    Step();
    ExpectVectorNear({0.2f, 0.0f, 0.0f}, blended->GetPosition());

    // The step leaves both bodies at 0.2 with the fixed clock at 0. At 0.01 s half a step has
    // passed: blending gives 0.5 * 0.2 = 0.1, leading gives 0.2 + 10 * 0.01 = 0.3. At 0.05 s alpha
    // would be 2.5 and is held at 1, while the lead keeps growing to 0.7.
    const struct {
        double frameTime;
        float blendedX;
        float leadingX;
    } frames[] = {{0.01, 0.1f, 0.3f}, {0.015, 0.15f, 0.35f}, {0.05, 0.2f, 0.7f}};
    // Frames without a fixed step interpolate all the same; alpha stops at 1.
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.frameTime);
        time->SetTime(frame.frameTime);
        manager->InterpolatePoses();
        ExpectVectorNear({frame.blendedX, 0.0f, 0.0f}, TransformOf(*blended).GetPosition());
        ExpectVectorNear({frame.leadingX, 0.0f, 5.0f}, TransformOf(*leading).GetPosition());
    }
    // The transforms moved without the actors hearing of it.
    ExpectVectorNear({0.2f, 0.0f, 0.0f}, blended->GetPosition());
    EXPECT_EQ(blended->GetInterpolationNode()->teleported, 0);
}

TEST_F(RigidbodyTest, ExtrapolationTurnsByTheAngularVelocity)
{
    Rigidbody* body = Launch(MakeBody(), 2);
    body->SetVelocity({0.0f, 0.0f, 0.0f});
    body->SetAngularVelocity({0.0f, 2.0f, 0.0f});
    Step();
    const Quaternionf simulated = body->GetRotation();
    time->SetTime(0.01);
    manager->InterpolatePoses();
    // 0.01 s at 2 rad/s about y: a further 0.02 rad.
    const Quaternionf turned = TransformOf(*body).GetRotation();
    EXPECT_NEAR(QuaternionAngle(simulated, turned), 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, ElapsedTimeStaysExactOnLargeClocks)
{
    time->NextFixedStep();
    time->SetTime(100000.0);
    // Brings the fixed clock up to the frame time without simulating, about five million steps of
    // 0.02 s.
    while (time->NextFixedStep()) {
    }
    Rigidbody* body = Launch(MakeBody(), 1);
    Step();
    // Floats near 100,000 are about 0.0078 apart, so an elapsed time computed in float would come
    // out as 0.0078 or 0.0156 instead of 0.01 and miss the expected 0.1 m by far more than the
    // tolerance.
    time->SetTime(time->GetFixedTime() + 0.01);
    manager->InterpolatePoses();
    ExpectVectorNear({0.1f, 0.0f, 0.0f}, TransformOf(*body).GetPosition(), 2e-3f);
}

TEST_F(RigidbodyTest, ABodyPlacedThisFrameIsNotInterpolated)
{
    Rigidbody* body = Launch(MakeBody(), 1);
    Step();
    // An ordinary move reaches the body, which takes the new pose and marks its node as
    // teleported; interpolation then leaves the transform alone.
    TransformOf(*body).SetPosition({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(body->GetInterpolationNode()->teleported, 1);
    ExpectVectorNear({5.0f, 0.0f, 0.0f}, body->GetPosition());
    time->SetTime(0.01);
    manager->InterpolatePoses();
    ExpectVectorNear({5.0f, 0.0f, 0.0f}, TransformOf(*body).GetPosition());
}

TEST_F(RigidbodyTest, SleepersAreNeitherWrittenBackNorInterpolated)
{
    Rigidbody* body = MakeBody({0.0f, 1.0f, 0.0f});
    body->SetInterpolation(1);
    body->Sleep();
    // Sets transform and actor apart without telling the body, so a write-back, blend or reset
    // would show as a jump to (0, 1, 0).
    TransformOf(*body).SetPositionWithoutNotification({7.0f, 7.0f, 7.0f});
    Step();
    ExpectVectorNear({0.0f, 1.0f, 0.0f}, body->GetPosition());
    ExpectVectorNear({7.0f, 7.0f, 7.0f}, TransformOf(*body).GetPosition());
    time->SetTime(0.01);
    manager->InterpolatePoses();
    manager->ResetInterpolatedPoses();
    ExpectVectorNear({7.0f, 7.0f, 7.0f}, TransformOf(*body).GetPosition());
}

TEST_F(RigidbodyTest, ThePoseResetPutsInterpolatedBodiesBackOnTheirSimulatedPose)
{
    Rigidbody* body = Launch(MakeBody(), 1);
    Step();
    time->SetTime(0.01);
    manager->InterpolatePoses();
    ExpectVectorNear({0.1f, 0.0f, 0.0f}, TransformOf(*body).GetPosition());
    manager->ResetInterpolatedPoses();
    ExpectVectorNear({0.2f, 0.0f, 0.0f}, TransformOf(*body).GetPosition());
    EXPECT_EQ(body->GetInterpolationNode()->teleported, 0);
}

TEST_F(RigidbodyTest, ParentsAreWrittenBeforeChildren)
{
    Rigidbody* parent = MakeBody({0.0f, 10.0f, 0.0f});
    Rigidbody* awake = MakeBody({1.0f, 0.0f, 0.0f}, &parent->GetGameObject());
    Rigidbody* asleep = MakeBody({-1.0f, 0.0f, 0.0f}, &parent->GetGameObject());
    awake->SetUseGravity(false);
    asleep->Sleep();
    EXPECT_EQ(manager->GetDepthList(0).Count(), 1u);
    EXPECT_EQ(manager->GetDepthList(1).Count(), 2u);

    Step();
    // Writing the parent drags its children's transforms along, so the awake child must be written
    // after it to end at y = 10. The other order would leave it lower by the parent's fall.
    const float fallen = parent->GetPosition().y - 10.0f;
    ASSERT_LT(fallen, 0.0f);
    // The awake child keeps its simulated pose, the sleeping one follows.
    ExpectVectorNear({1.0f, 10.0f, 0.0f}, TransformOf(*awake).GetPosition());
    ExpectVectorNear({1.0f, 10.0f, 0.0f}, awake->GetPosition());
    // The sleeper gets no simulated pose written; its transform moves with the parent's, and its
    // actor follows without waking.
    ExpectVectorNear({-1.0f, 10.0f + fallen, 0.0f}, TransformOf(*asleep).GetPosition());
    ExpectVectorNear({-1.0f, 10.0f + fallen, 0.0f}, asleep->GetPosition());
    EXPECT_TRUE(asleep->IsSleeping());
}

TEST_F(RigidbodyTest, ReparentingMovesABodyToItsNewDepth)
{
    GameObject* root = MakeObject();
    Rigidbody* body = MakeBody();
    EXPECT_EQ(manager->GetDepthList(0).Count(), 1u);
    // The new parent carries no body, yet the body moves to list 1: depth counts ancestors in the
    // hierarchy, not bodies.
    TransformOf(*body).SetParent(root->GetTransform(), SetParentMode::KeepWorld);
    EXPECT_EQ(manager->GetDepthList(0).Count(), 0u);
    EXPECT_EQ(manager->GetDepthList(1).Count(), 1u);
}

TEST_F(RigidbodyTest, TooDeepHierarchiesAreOrderedAtTheLastDepth)
{
    GameObject* parent = nullptr;
    // The last object made has 69 ancestors, which is beyond the last list, 63.
    for (int i = 0; i < 70; ++i)
        parent = MakeObject({}, parent);
    ConsoleCapture console;
    Rigidbody* body = AddBody(*parent);
    EXPECT_NE(console.Text().find(kTooDeep), std::string::npos);
    EXPECT_EQ(manager->GetDepthList(63).Count(), 1u);
    EXPECT_EQ(manager->GetDepthList(63).BodyAt(0), body);

    ConsoleCapture shallow;
    MakeBody({}, MakeObject());
    EXPECT_EQ(shallow.Text().find(kTooDeep), std::string::npos);
}

// A box collider class whose "OnTransformChanged" handler counts its calls.
class MutedColliderTest : public RigidbodyTest {
protected:
    static inline int s_ColliderCalls = 0;
    MutedColliderTest()
    {
        // Set in the constructor because SetUp calls it between creating and building the message
        // registry, before the test body runs.
        registerHandlers = [] {
            RegisterMessageHandler(
                ClassIDs::BoxCollider, kOnTransformChanged,
                [](Object*, int32_t, MessagePayload&) { ++s_ColliderCalls; }, kPayloadInt);
        };
    }
};

TEST_F(MutedColliderTest, CollidersHearNothingOfTheWriteBackOrInterpolation)
{
    Rigidbody* body = Launch(MakeBody(), 1);
    auto* collider = Create<BoxCollider>(ClassIDs::BoxCollider);
    collider->Reset();
    body->GetGameObject().AddComponentInternal(collider);
    s_ColliderCalls = 0;
    Step();
    time->SetTime(0.01);
    manager->InterpolatePoses();
    EXPECT_EQ(s_ColliderCalls, 0);
    ExpectVectorNear({0.1f, 0.0f, 0.0f}, TransformOf(*body).GetPosition());
    EXPECT_TRUE(manager->GetColliderTransformSync());

    // An ordinary move reaches the handler once, which shows that the zero above is not due to a
    // handler that was never called.
    TransformOf(*body).SetPosition({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(s_ColliderCalls, 1);
}

TEST_F(RigidbodyTest, ReportObjectsAreBoundToTheMainSceneAndFollowItsRecreation)
{
    NxScene* scene = GetPhysicsScene();
    EXPECT_NE(scene->getUserTriggerReport(), nullptr);
    EXPECT_NE(scene->getUserContactReport(), nullptr);
    EXPECT_NE(scene->getUserNotify(), nullptr);

    // This test adds nothing to the scene, so it counts as empty and may be replaced; the scene
    // pointer has to be fetched again.
    PhysicsManager::ResetSceneIfEmpty();
    NxScene* recreated = GetPhysicsScene();
    EXPECT_NE(recreated->getUserTriggerReport(), nullptr);
    EXPECT_NE(recreated->getUserContactReport(), nullptr);
    EXPECT_NE(recreated->getUserNotify(), nullptr);

    PhysicsManager::ReleaseReports();
    EXPECT_EQ(recreated->getUserTriggerReport(), nullptr);
    EXPECT_EQ(recreated->getUserContactReport(), nullptr);
    EXPECT_EQ(recreated->getUserNotify(), nullptr);
}

}  // namespace
