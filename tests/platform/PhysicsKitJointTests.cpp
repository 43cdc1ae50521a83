// The kit's joints: descriptors kept and refused, what the six-axis, revolute
// and distance joints hold in a stepped scene, and breaking.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxD6Joint.h"
#include "Platform/PhysicsKit/NxDistanceJoint.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxRevoluteJoint.h"
#include "Platform/PhysicsKit/NxUserNotify.h"
#include "Platform/PhysicsKit/NxUserOutputStream.h"

namespace {

// Counts reported errors and drops their text, so a test sets errors to 0, makes one call and
// checks how many errors that call caused. Assertion reports are answered but not counted.
struct JointErrorStream final : NxUserOutputStream {
    int errors = 0;
    void reportError(int, const char*, const char*, int) override { ++errors; }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NxAssertContinue; }
    void print(const char*) override {}
};

// Keeps one record for each break notice and answers with the value of release. The impulse and
// userData are copied, because the joint may be gone once onJointBreak has returned true.
struct BreakNotify final : NxUserNotify {
    struct Break {
        float impulse;
        void* userData;
    };
    std::vector<Break> breaks;
    // The answer given to the scene: with true a broken joint is released and leaves the joint
    // count, with false it stays there in the broken state until the test releases it.
    bool release = true;
    bool onJointBreak(float impulse, NxJoint& joint) override
    {
        // The state must already read broken while the notice is being delivered, not just
        // afterwards.
        EXPECT_EQ(joint.getState(), NxJointStateBroken);
        breaks.push_back({impulse, joint.userData});
        return release;
    }
    void onWake(NxActor**, uint32_t) override {}
    void onSleep(NxActor**, uint32_t) override {}
};

// Serves both as the scene's maxTimestep and as the time passed to simulate, so the two agree:
// Run(50) covers 1 s.
constexpr float kJointStep = 0.02f;

// A scene with gravity -10 along y and a fixed step of 0.02 s.
class PhysicsKitJoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, nullptr, &stream, NxPhysicsSDKDesc{}, nullptr);
        // A null SDK ends SetUp here, before createScene would go through the pointer; gtest then
        // skips the test body.
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = {0.0f, -10.0f, 0.0f};
        desc.maxTimestep = kJointStep;
        scene = sdk->createScene(desc);
        scene->setUserNotify(&notify);
    }
    // Runs while stream and notify are still alive, since gtest destroys the fixture and its
    // members only after TearDown.
    void TearDown() override { NxReleasePhysicsSDK(sdk); }

    // Makes a cube of half extent 0.25, unrotated. A mass of 0 passes no body descriptor, which
    // makes the actor static. The actor descriptor points at the local shape and body, so both
    // have to live until createActor returns.
    NxActor* Box(NxVec3 position, float mass = 1.0f)
    {
        NxBoxShapeDesc shape;
        shape.dimensions = {0.25f, 0.25f, 0.25f};
        NxBodyDesc body;
        body.mass = mass;
        NxActorDesc actor;
        actor.globalPose.t = position;
        actor.body = mass > 0.0f ? &body : nullptr;
        actor.shapes.push_back(&shape);
        return scene->createActor(actor);
    }
    // Fetches the results after every simulate and waits for them, so positions and break notices
    // are complete when it returns and may be read directly.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            scene->simulate(kJointStep);
            scene->fetchResults(NxRigidBodyFinished, true);
        }
    }
    // Side 0 the body, side 1 the world, both frames at `anchor` (world) with axis x.
    template <class Desc>
    Desc ToWorld(NxActor* body, NxVec3 anchor)
    {
        Desc desc;
        desc.actor[0] = body;
        // Plain subtraction gives the local anchor just while the body is unrotated, as Box leaves
        // it: a body at (0, 4, 0) with its anchor at (0, 5, 0) gets (0, 1, 0). A turned body would
        // need its rotation undone first.
        desc.localAnchor[0] = anchor - body->getGlobalPosition();
        // actor[1] is not set here and stands for the world, so this anchor is a world position. A
        // test that puts a second actor there must also give the anchor in that actor's frame if
        // the place matters.
        desc.localAnchor[1] = anchor;
        for (int side = 0; side < 2; ++side) {
            // Axis and normal have to stay perpendicular on each side; a normal laid along the
            // axis is one of the faults the first test expects to be refused.
            desc.localAxis[side] = {1, 0, 0};
            desc.localNormal[side] = {0, 1, 0};
        }
        return desc;
    }
    // Takes the descriptor by value and changes just the six motions, so anchors, axes and actors
    // pass through and the caller's descriptor is untouched.
    static NxD6JointDesc Locked(NxD6JointDesc desc)
    {
        desc.xMotion = desc.yMotion = desc.zMotion = NxD6MotionLocked;
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NxD6MotionLocked;
        return desc;
    }

    JointErrorStream stream;
    BreakNotify notify;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

TEST_F(PhysicsKitJoints, InvalidDescriptorsAreRefusedWithAnError)
{
    NxActor* body = Box({0, 0, 0});
    NxActor* other = Box({2, 0, 0});
    NxActor* ground = Box({0, -2, 0}, 0.0f);
    // Each entry breaks one rule of a descriptor that is otherwise accepted. The third pairs the
    // static ground with the world, which leaves no side able to move; the fifth lays the normal
    // along the axis (1, 0, 0); the tenth puts the low twist limit of 1 above the high one of -1.
    const std::vector<std::function<void(NxD6JointDesc&)>> faults = {
        [&](NxD6JointDesc& d) { d.actor[1] = d.actor[0]; },
        [&](NxD6JointDesc& d) { d.actor[0] = d.actor[1] = nullptr; },
        [&](NxD6JointDesc& d) { d.actor[1] = ground, d.actor[0] = nullptr; },
        [&](NxD6JointDesc& d) { d.localAxis[0] = {0, 0, 0}; },
        [&](NxD6JointDesc& d) { d.localNormal[1] = {1, 0, 0}; },
        [&](NxD6JointDesc& d) { d.localAnchor[0] = {NAN, 0, 0}; },
        [&](NxD6JointDesc& d) { d.maxForce = 0.0f; },
        [&](NxD6JointDesc& d) { d.maxTorque = NAN; },
        [&](NxD6JointDesc& d) { d.twistMotion = 3; },
        [&](NxD6JointDesc& d) { d.twistLimitLow.value = 1.0f, d.twistLimitHigh.value = -1.0f; },
        [&](NxD6JointDesc& d) { d.swing1Limit.value = -0.1f; },
        [&](NxD6JointDesc& d) { d.linearLimit.value = -1.0f; },
        [&](NxD6JointDesc& d) { d.xDrive.forceLimit = -1.0f; },
    };
    for (size_t i = 0; i < faults.size(); ++i) {
        SCOPED_TRACE(i);
        // Built afresh for every fault, so that one fault cannot carry over and cause the next
        // refusal.
        NxD6JointDesc desc = ToWorld<NxD6JointDesc>(body, {0, 1, 0});
        desc.actor[1] = other;
        faults[i](desc);
        // The count runs on across calls; without the reset the check for exactly one error would
        // hold for the first fault alone.
        stream.errors = 0;
        EXPECT_EQ(scene->createJoint(desc), nullptr);
        EXPECT_EQ(stream.errors, 1);
    }
    NxDistanceJointDesc distance = ToWorld<NxDistanceJointDesc>(body, {0, 1, 0});
    // Both limits are switched on, so a minimum of 2 above a maximum of 1 leaves no distance that
    // satisfies the pair.
    distance.flags = NxDistanceMinEnabled | NxDistanceMaxEnabled;
    distance.minDistance = 2.0f;
    distance.maxDistance = 1.0f;
    EXPECT_EQ(scene->createJoint(distance), nullptr);
    NxRevoluteJointDesc hinge = ToWorld<NxRevoluteJointDesc>(body, {0, 1, 0});
    // The limit value is refused although this test sets no flag on the hinge.
    hinge.limit.low.value = -7.0f;
    EXPECT_EQ(scene->createJoint(hinge), nullptr);
    EXPECT_EQ(scene->getNbJoints(), 0u);

    // An invalid load leaves the joint as it was.
    auto* joint = scene->createJoint(ToWorld<NxD6JointDesc>(body, {0, 1, 0}))->isD6Joint();
    ASSERT_NE(joint, nullptr);
    NxD6JointDesc bad = ToWorld<NxD6JointDesc>(body, {0, 1, 0});
    // Differs from the descriptor the joint was made with in this one value, so any change seen
    // afterwards comes from the refused load.
    bad.maxForce = -1.0f;
    joint->loadFromDesc(bad);
    NxD6JointDesc saved;
    joint->saveToDesc(saved);
    // The joint was created with the default maxForce, so reading kNoLimit back shows that the -1
    // never reached it.
    EXPECT_EQ(saved.maxForce, NxJointDesc::kNoLimit);
    EXPECT_EQ(joint->getState(), NxJointStateSimulating);
}

TEST_F(PhysicsKitJoints, EveryKindSavesWhatItWasMadeOrLoadedWith)
{
    NxActor* body = Box({0, 0, 0});
    int tag = 0;
    NxD6JointDesc d6 = ToWorld<NxD6JointDesc>(body, {0, 1, 0});
    d6.projectionMode = NxJointProjectionPointMindist;
    d6.projectionDistance = 0.3f;
    d6.gearRatio = 4.0f;
    d6.flags = NxD6SlerpDrive | NxD6GearEnabled;
    d6.twistMotion = NxD6MotionLimited;
    // The third value is the spring, read back below as 3. The values differ from one another, so
    // a mix-up between neighbouring fields would show.
    d6.twistLimitLow = {-0.5f, 0.2f, 3.0f, 0.1f};
    // The last value is the drive's force limit, checked below as 20.
    d6.slerpDrive = {NxD6DrivePosition, 50.0f, 5.0f, 20.0f};
    d6.maxForce = 7.0f;
    d6.jointFlags = NxJointCollisionEnabled;
    // The address of tag is just a unique value here; it must come back both on the joint itself
    // and in the saved descriptor.
    d6.userData = &tag;
    NxJoint* joint = scene->createJoint(d6);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getType(), NxJointTypeD6);
    EXPECT_EQ(joint->getState(), NxJointStateSimulating);
    EXPECT_EQ(joint->userData, &tag);
    NxD6JointDesc saved;
    joint->isD6Joint()->saveToDesc(saved);
    EXPECT_EQ(saved.projectionMode, NxJointProjectionPointMindist);
    EXPECT_EQ(saved.projectionDistance, 0.3f);
    EXPECT_EQ(saved.gearRatio, 4.0f);
    EXPECT_EQ(saved.flags, NxD6SlerpDrive | NxD6GearEnabled);
    EXPECT_EQ(saved.twistLimitLow.spring, 3.0f);
    EXPECT_EQ(saved.slerpDrive.forceLimit, 20.0f);
    EXPECT_EQ(saved.maxForce, 7.0f);
    EXPECT_EQ(saved.jointFlags, NxJointCollisionEnabled);
    EXPECT_EQ(saved.actor[0], body);
    EXPECT_EQ(saved.userData, &tag);

    NxRevoluteJointDesc hinge = ToWorld<NxRevoluteJointDesc>(body, {0, 1, 0});
    hinge.flags = NxRevoluteMotorEnabled;
    hinge.motor = {3.14159f, 10.0f, 1};
    auto* revolute = scene->createJoint(hinge)->isRevoluteJoint();
    ASSERT_NE(revolute, nullptr);
    // The joint already exists, so this value can reach it through loadFromDesc alone, while the
    // motor values must come through both creation and load.
    hinge.spring.spring = 9.0f;
    revolute->loadFromDesc(hinge);
    NxRevoluteJointDesc savedHinge;
    revolute->saveToDesc(savedHinge);
    EXPECT_EQ(savedHinge.motor.velTarget, 3.14159f);
    EXPECT_EQ(savedHinge.motor.freeSpin, 1u);
    EXPECT_EQ(savedHinge.spring.spring, 9.0f);
    // Nothing here sets this distance, so 1 is the descriptor's default coming back.
    EXPECT_EQ(savedHinge.projectionDistance, 1.0f);

    NxDistanceJointDesc distance = ToWorld<NxDistanceJointDesc>(body, {0, 1, 0});
    // Both limits and the spring together; the range test below compares this value with 3, which
    // leaves the spring out.
    distance.flags = 7;
    distance.maxDistance = 0.5f;
    distance.spring = {2.0f, 0.2f, 0.0f};
    auto* spring = scene->createJoint(distance)->isDistanceJoint();
    ASSERT_NE(spring, nullptr);
    NxDistanceJointDesc savedDistance;
    spring->saveToDesc(savedDistance);
    EXPECT_EQ(savedDistance.flags, 7u);
    EXPECT_EQ(savedDistance.maxDistance, 0.5f);
    EXPECT_EQ(savedDistance.spring.damper, 0.2f);
    // All three joints tie the same body to the world, and each of them counts.
    EXPECT_EQ(scene->getNbJoints(), 3u);
    scene->releaseJoint(*spring);
    EXPECT_EQ(scene->getNbJoints(), 2u);
}

TEST_F(PhysicsKitJoints, ALockedSixAxisJointHoldsABodyAgainstGravity)
{
    // Hanging 1 m below its anchor, with its centre of mass moved off the origin.
    NxActor* body = Box({0, 4, 0});
    // Gravity now pulls 0.1 m beside the anchor, about 1 N m for this 1 kg body, so the joint has
    // to resist turning as well as falling. The local anchor is still measured from the actor's
    // origin, not from its centre of mass.
    body->setCMassOffsetLocalPosition({0.1f, 0.0f, 0.0f});
    ASSERT_NE(scene->createJoint(Locked(ToWorld<NxD6JointDesc>(body, {0, 5, 0}))), nullptr);
    Run(100);
    const NxVec3 position = body->getGlobalPosition();
    EXPECT_NEAR(position.x, 0.0f, 2e-3f);
    EXPECT_NEAR(position.y, 4.0f, 2e-3f);
    EXPECT_NEAR(position.z, 0.0f, 2e-3f);
}

TEST_F(PhysicsKitJoints, ARevoluteJointTurnsOnlyAboutItsAxis)
{
    // The anchor 1 m above, the axis along z: a pendulum swinging in the x-y plane.
    NxActor* body = Box({0, 4, 0});
    NxRevoluteJointDesc desc = ToWorld<NxRevoluteJointDesc>(body, {0, 5, 0});
    // Both sides change alike; if one kept the x axis from ToWorld, the two frames would not line
    // up at the start.
    for (int side = 0; side < 2; ++side) {
        desc.localAxis[side] = {0, 0, 1};
        desc.localNormal[side] = {1, 0, 0};
    }
    ASSERT_NE(scene->createJoint(desc), nullptr);
    // The 2 m/s along x starts the swing and can lift the body at most 4 / (2 * 10) = 0.2 m, so it
    // does not loop over. The 0.5 m/s along z leaves the plane and has to be cancelled by the
    // hinge.
    body->setLinearVelocity({2.0f, 0.0f, 0.5f});
    Run(50);
    const NxVec3 position = body->getGlobalPosition();
    EXPECT_NEAR((position - NxVec3{0, 5, 0}).magnitude(), 1.0f, 2e-3f);
    EXPECT_NEAR(position.z, 0.0f, 2e-3f);
    // Rules out a joint that meets the other checks by holding the body still.
    EXPECT_GT(std::fabs(position.x), 0.05f);
    const NxVec3 spin = body->getAngularVelocity();
    EXPECT_NEAR(spin.x, 0.0f, 1e-3f);
    EXPECT_NEAR(spin.y, 0.0f, 1e-3f);
}

TEST_F(PhysicsKitJoints, ADistanceJointKeepsItsBodiesWithinItsRange)
{
    struct Case {
        uint32_t flags;
        float startY;  // the anchor is at y 5
        float lowest, highest;
    };
    // Hard limits keep the rope within [0.5, 1]; the spring lets it stretch a little.
    for (const Case& c : {Case{3, 4.5f, 3.99f, 4.5f}, Case{3, 4.8f, 3.99f, 4.5f}, Case{7, 4.5f, 3.5f, 4.5f}}) {
        SCOPED_TRACE(c.flags);
        SCOPED_TRACE(c.startY);
        NxActor* body = Box({0, c.startY, 0});
        NxDistanceJointDesc desc = ToWorld<NxDistanceJointDesc>(body, {0, 5, 0});
        // ToWorld puts both anchors at the same point, a distance of 0. With the body's anchor at
        // its origin the distance starts at 5 - startY: 0.5 for the first case, and 0.2 for the
        // second, which the joint must push out to at least 0.5.
        desc.localAnchor[0] = {0, 0, 0};
        desc.flags = c.flags;
        desc.minDistance = 0.5f;
        desc.maxDistance = 1.0f;
        // Set in every case but in force with flags 7 alone. The weight of 10 N then stretches the
        // rope by about 10 / 200 = 0.05 m past 1 m, to y 3.95, which is why that case has a lower
        // bound of 3.5.
        desc.spring = {200.0f, 20.0f, 0.0f};
        NxJoint* joint = scene->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        Run(150);
        const float y = body->getGlobalPosition().y;
        EXPECT_GT(y, c.lowest);
        EXPECT_LT(y, c.highest);
        scene->releaseJoint(*joint);
        // Every case starts its body on the same vertical line, so one left behind would collide
        // with the next.
        scene->releaseActor(*body);
    }
}

TEST_F(PhysicsKitJoints, AJointOverItsForceOrTorqueBreaksOnceAndTheNotifyDecidesItsRelease)
{
    struct Case {
        float maxForce, maxTorque;
        bool release;
        bool breaks;
    };
    // 1 kg hanging 1 m to the side: 10 N of force and 10 N m of torque at the anchor.
    for (const Case& c : {Case{5.0f, NxJointDesc::kNoLimit, true, true}, Case{NxJointDesc::kNoLimit, 5.0f, false, true},
                          Case{20.0f, 20.0f, true, false}}) {
        SCOPED_TRACE(c.maxForce);
        SCOPED_TRACE(c.maxTorque);
        // The notify belongs to the fixture and outlives a case; old records would spoil the check
        // for exactly one break.
        notify.breaks.clear();
        notify.release = c.release;
        NxActor* body = Box({1, 4, 0});
        int tag = 0;
        NxD6JointDesc desc = Locked(ToWorld<NxD6JointDesc>(body, {0, 4, 0}));
        desc.maxForce = c.maxForce;
        desc.maxTorque = c.maxTorque;
        desc.userData = &tag;
        NxJoint* joint = scene->createJoint(desc);
        // Five steps are 0.1 s, enough for a freed body to drop about 0.05 m and pass the 3.99
        // mark checked below.
        Run(5);
        if (!c.breaks) {
            EXPECT_TRUE(notify.breaks.empty());
            EXPECT_EQ(joint->getState(), NxJointStateSimulating);
            scene->releaseJoint(*joint);
        } else {
            // One record after five steps also shows that a broken joint left in the scene does
            // not report again.
            ASSERT_EQ(notify.breaks.size(), 1u);
            EXPECT_EQ(notify.breaks[0].userData, &tag);
            // The reaction over one step.
            EXPECT_GT(notify.breaks[0].impulse, 0.05f);
            // A load of 10 over a step of 0.02 s gives about 0.2, for the force and for the torque
            // alike; the bounds leave room around that.
            EXPECT_LT(notify.breaks[0].impulse, 1.0f);
            EXPECT_EQ(scene->getNbJoints(), c.release ? 0u : 1u);
            // The joint pointer may be used just in this branch: where the notify answered true,
            // the scene has already released the joint.
            if (!c.release) {
                EXPECT_EQ(joint->getState(), NxJointStateBroken);
                // Loading does not mend a broken joint.
                joint->isD6Joint()->loadFromDesc(Locked(ToWorld<NxD6JointDesc>(body, {0, 4, 0})));
                EXPECT_EQ(joint->getState(), NxJointStateBroken);
                scene->releaseJoint(*joint);
            }
            // The body falls free.
            EXPECT_LT(body->getGlobalPosition().y, 3.99f);
        }
        scene->releaseActor(*body);
    }
}

TEST_F(PhysicsKitJoints, AJointWhoseActorLeavesTheSceneTurnsBrokenWithoutANotice)
{
    NxActor* body = Box({0, 4, 0});
    NxActor* other = Box({0, 3, 0});
    NxD6JointDesc desc = Locked(ToWorld<NxD6JointDesc>(body, {0, 5, 0}));
    desc.actor[1] = other;
    // In the frame of other, which stands at y 3, this is the world point (0, 5, 0), the same as
    // the first anchor, so the joint starts without strain.
    desc.localAnchor[1] = {0, 2, 0};
    // Well below the 10 N weight of one body, so a joint still at work would break and send a
    // notice during the steps below.
    desc.maxForce = 1.0f;
    NxJoint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    scene->releaseActor(*other);
    // No step has run since the release, so the state must change within releaseActor itself.
    EXPECT_EQ(joint->getState(), NxJointStateBroken);
    NxActor* actors[2] = {};
    joint->getActors(&actors[0], &actors[1]);
    EXPECT_EQ(actors[0], body);
    // The side of the released actor reads null rather than a stale pointer, while the other side
    // keeps its body.
    EXPECT_EQ(actors[1], nullptr);
    Run(3);
    EXPECT_TRUE(notify.breaks.empty());
    // Losing an actor does not release the joint; it goes on counting until somebody releases it.
    EXPECT_EQ(scene->getNbJoints(), 1u);
}

}  // namespace
