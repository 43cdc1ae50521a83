// The joint base through the fixed joint: stream, frames, break limits,
// rebuilding, breaking and a fixed joint holding a body.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/physics/FixedJoint.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "tests/ConsoleCapture.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "tests/physics/ColliderTestSupport.h"
#include "tests/physics/JointTestSupport.h"

namespace {

// The default limit of a component. The kit is given the largest finite float in its place, as the
// build test below checks.
constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

class FixedJointTest : public JointTest {
protected:
    FixedJoint* AddFixed(GameObject& go) { return AddJoint<FixedJoint>(go, ClassIDs::FixedJoint); }
};

TEST_F(FixedJointTest, TheStreamHoldsTheConnectedBodyAndTheTailOnly)
{
    auto* joint = Create<FixedJoint>(ClassIDs::FixedJoint);
    TypeTree tree;
    BuildTypeTree(*joint, tree, 0);
    const struct {
        const char* name;
        const char* type;
        // -1 marks a row whose flags are not compared.
        int32_t metaFlags;
    } fields[] = {{"m_GameObject", "PPtr<GameObject>", -1},
                  {"m_ConnectedBody", "PPtr<Rigidbody>", 0x800},
                  {"m_BreakForce", "float", 0},
                  {"m_BreakTorque", "float", 0},
                  {"m_EnableCollision", "bool", 0}};
    // Has to be an ASSERT: the loop below walks the table and the children together and would run
    // past the end of a shorter child list.
    ASSERT_EQ(tree.m_Children.size(), std::size(fields));
    auto child = tree.m_Children.begin();
    for (size_t i = 0; i < std::size(fields); ++i, ++child) {
        SCOPED_TRACE(fields[i].name);
        const TypeTree& node = *child;
        EXPECT_EQ(std::string(node.m_Name.c_str()), fields[i].name);
        EXPECT_EQ(std::string(node.m_Type.c_str()), fields[i].type);
        if (fields[i].metaFlags >= 0) {
            // Bit 0x4000 is masked out, so the comparison holds whether or not it is set.
            EXPECT_EQ(node.m_MetaFlag & ~0x4000, fields[i].metaFlags);
        }
    }
    const TypeTree* connected = FindTypeTreeChild(tree, "m_ConnectedBody");
    ASSERT_EQ(connected->m_Children.size(), 2u);
    EXPECT_EQ(connected->m_Children.front().m_MetaFlag & 1, 1);
    EXPECT_EQ(joint->GetBreakForce(), kUnbreakable);
    // The axis is not in the stream of a fixed joint, but the joint base still holds it with its
    // default value.
    EXPECT_EQ(joint->GetAxis(), Vector3f(1, 0, 0));
    DestroyObjectAndFree(joint);
}

TEST_F(FixedJointTest, ABuildLocksEverythingAndPassesTheBreakLimitsTheUserDataAndTheCollisionFlag)
{
    struct Case {
        float breakForce, breakTorque;
        // What the kit should receive: infinity is replaced by the largest finite float, while
        // finite limits pass through unchanged.
        float kitForce, kitTorque;
        bool collide;
    };
    for (const Case& c : {Case{kUnbreakable, kUnbreakable, 3.4028235e38f, 3.4028235e38f, false},
                          Case{250.0f, 12.5f, 250.0f, 12.5f, true}}) {
        SCOPED_TRACE(c.breakForce);
        Rigidbody* body = MakeBody({0, 3, 0});
        FixedJoint* joint = AddFixed(body->GetGameObject());
        joint->SetBreakForce(c.breakForce);
        joint->SetBreakTorque(c.breakTorque);
        joint->SetEnableCollision(c.collide);
        // Changed break limits do not reach a live joint by themselves, so a rebuild is needed
        // before the descriptor is read.
        joint->Build();
        const auto desc = LiveDesc<NxD6JointDesc>(*joint);
        for (int motion : {desc.xMotion, desc.yMotion, desc.zMotion, desc.swing1Motion, desc.swing2Motion,
                           desc.twistMotion})
            EXPECT_EQ(motion, NxD6MotionLocked);
        EXPECT_EQ(desc.maxForce, c.kitForce);
        EXPECT_EQ(desc.maxTorque, c.kitTorque);
        // The user data points back from the kit joint to its component.
        EXPECT_EQ(desc.userData, joint);
        // Bit 0 follows the collision setting, and bit 1 is set either way: 3 with collision, 2
        // without.
        EXPECT_EQ(desc.jointFlags, c.collide ? 3u : 2u);
        EXPECT_EQ(desc.actor[0], body->GetActor());
        EXPECT_EQ(desc.actor[1], nullptr);
        // Without a connected body side 1 is the world anchor.
        ExpectNxNear({0, 3, 0}, desc.localAnchor[1]);
        // The collision flag reaches a live joint at once.
        joint->SetEnableCollision(!c.collide);
        // No Build in between: unlike the break limits, this setter changes the existing kit
        // joint.
        EXPECT_EQ(LiveDesc<NxD6JointDesc>(*joint).jointFlags, c.collide ? 2u : 3u);
    }
}

TEST_F(FixedJointTest, TheWorldFrameHasAUnitNormalPerpendicularToTheAxisWhateverTheAnchor)
{
    struct Case {
        Vector3f axis, anchor;
        Vector3f expectedAxis;
    };
    Rigidbody* body = MakeBody({1, 2, 3});
    FixedJoint* joint = AddFixed(body->GetGameObject());
    // A zero axis falls back to (1, 0, 0) and other axes are normalised: (0, 2, 0) becomes (0, 1,
    // 0), and (1, 1, 0) becomes (0.7071, 0.7071, 0).
    for (const Case& c : {Case{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, Case{{0, 2, 0}, {0, 3, 0}, {0, 1, 0}},
                          Case{{0, 0, 5}, {0, 0, 0}, {0, 0, 1}}, Case{{1, 1, 0}, {0, 0, 1}, {0.7071f, 0.7071f, 0}}}) {
        SCOPED_TRACE(c.anchor.y);
        joint->SetAxis(c.axis);
        joint->SetAnchor(c.anchor);
        Vector3f anchor, axis, normal;
        joint->ComputeWorldFrame(anchor, axis, normal);
        ExpectVectorNear(c.expectedAxis, axis);
        // The direction of the normal is left open. It only has to have unit length and stand at
        // right angles to the axis, also when the axis lies along Y or Z.
        EXPECT_NEAR(Magnitude(normal), 1.0f, 1e-5f);
        EXPECT_NEAR(Dot(axis, normal), 0.0f, 1e-5f);
        // The body is neither turned nor scaled, so the world anchor is the local one plus the
        // body's position: (0, 1, 0) gives (1, 3, 3).
        ExpectVectorNear(c.anchor + Vector3f(1, 2, 3), anchor);
    }
}

TEST_F(FixedJointTest, AutoConfigureRewritesTheConnectedAnchorInTheConnectedBodysSpace)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    Rigidbody* other = MakeBody({4, 0, 0});
    // The scale separates the two spaces: the stored connected anchor is in scaled local space,
    // the kit's anchor is not.
    TransformOf(*other).SetLocalScale({2, 2, 2});
    FixedJoint* joint = AddFixed(body->GetGameObject());
    // Setting the connected body rebuilds the joint, and that rebuild rewrites the connected
    // anchor.
    joint->SetConnectedBody(PPtr<Rigidbody>(other));
    // (0, 2, 0) seen from a body at (4, 0, 0) scaled twice.
    ExpectVectorNear({-2, 1, 0}, joint->GetConnectedAnchor());
    const auto desc = LiveDesc<NxD6JointDesc>(*joint);
    EXPECT_EQ(desc.actor[1], other->GetActor());
    // Side 1's anchor in the other actor's unscaled frame.
    ExpectNxNear({-4, 2, 0}, desc.localAnchor[1]);

    // Without auto-configure the stored connected anchor is used as it is.
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor({1, 0, 0});
    // The stored (1, 0, 0) is still scaled by 2 on its way to the kit, and it gets there without a
    // call to Build.
    ExpectNxNear({2, 0, 0}, LiveDesc<NxD6JointDesc>(*joint).localAnchor[1]);
}

TEST_F(FixedJointTest, ChangingTheAnchorOfALiveJointChangesOnlyTheAnchors)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    FixedJoint* joint = AddFixed(body->GetGameObject());
    NxJoint* live = joint->GetPhysicsJoint();
    const auto before = LiveDesc<NxD6JointDesc>(*joint);
    // The axis the anchor change would give is not applied.
    joint->SetAnchor({0, 0, 1});
    const auto after = LiveDesc<NxD6JointDesc>(*joint);
    // The same pointer shows that the joint was changed in place and not released and created
    // again.
    EXPECT_EQ(joint->GetPhysicsJoint(), live);
    for (int side = 0; side < 2; ++side) {
        // Compared exactly, without a tolerance, because the axes and normals must be left
        // untouched rather than worked out again.
        EXPECT_EQ(after.localAxis[side], before.localAxis[side]);
        EXPECT_EQ(after.localNormal[side], before.localNormal[side]);
    }
    ExpectNxNear({0, 0, 1}, after.localAnchor[0]);
    // Side 1 is the world, so its anchor is the body's position plus the new anchor: (0, 2, 0) +
    // (0, 0, 1).
    ExpectNxNear({0, 2, 1}, after.localAnchor[1]);
}

TEST_F(FixedJointTest, SettingTheSameConnectedBodyAgainRebuildsWithTheCurrentFields)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    Rigidbody* other = MakeBody({0, 0, 0});
    FixedJoint* joint = AddFixed(body->GetGameObject());
    joint->SetConnectedBody(PPtr<Rigidbody>(other));
    joint->SetBreakForce(40.0f);
    // The setter only stores the limit; the live joint keeps the old one until it is rebuilt.
    EXPECT_EQ(LiveDesc<NxD6JointDesc>(*joint).maxForce, 3.4028235e38f);
    // Naming the same body again must not be skipped as no change, since here it is what brings
    // the new break force to the kit.
    joint->SetConnectedBody(PPtr<Rigidbody>(other));
    EXPECT_EQ(LiveDesc<NxD6JointDesc>(*joint).maxForce, 40.0f);
    // A connected body that is the own body is cleared by the consistency check.
    joint->SetConnectedBody(PPtr<Rigidbody>(body));
    // The setter accepts the joint's own body; the reference is only cleared by this check, and an
    // instance ID of 0 means no object.
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetConnectedBody().GetInstanceID(), 0);
}

TEST_F(FixedJointTest, AJointWithoutABodyLogsItsNameAndBuildsOnceABodyIsThere)
{
    ConsoleCapture console;
    GameObject* go = MakeObject({0, 1, 0});
    // Named before the joint is added, because the error logged during the add quotes the name.
    // The capture is started earlier for the same reason.
    go->SetName("crate");
    FixedJoint* joint = AddFixed(*go);
    EXPECT_EQ(joint->GetPhysicsJoint(), nullptr);
    // Once for each build of the add.
    EXPECT_EQ(ConsoleCapture::Count("FixedJoint on \"crate\" needs a Rigidbody on its game object; the joint was "
                                    "not built."),
              2u);
    AddBody(*go);
    // The build is asked for explicitly once the body exists; the earlier failures do not stop it
    // from succeeding.
    joint->Build();
    EXPECT_NE(joint->GetPhysicsJoint(), nullptr);
}

TEST_F(FixedJointTest, DeactivationReleasesAndActivationBuildsAgain)
{
    Rigidbody* body = MakeBody({0, 2, 0});
    FixedJoint* joint = AddFixed(body->GetGameObject());
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 1u);
    body->GetGameObject().Deactivate(0);
    // When the joint's own object is deactivated, the component lets go of the kit joint
    // altogether. This differs from the connected body leaving, checked further down.
    EXPECT_EQ(joint->GetPhysicsJoint(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 0u);
    body->GetGameObject().Activate();
    EXPECT_NE(joint->GetPhysicsJoint(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 1u);
    // A connected body that leaves the scene leaves a broken kit joint, which the next build replaces.
    Rigidbody* other = MakeBody({0, 0, 0});
    joint->SetConnectedBody(PPtr<Rigidbody>(other));
    other->GetGameObject().Deactivate(0);
    // The component still holds the broken joint here, so a pointer that is not null does not mean
    // that the joint works.
    EXPECT_EQ(joint->GetPhysicsJoint()->getState(), NxJointStateBroken);
    joint->Build();
    EXPECT_EQ(joint->GetPhysicsJoint()->getState(), NxJointStateSimulating);
    // With the connected body inactive, the replacement is tied to the world instead.
    EXPECT_EQ(LiveDesc<NxD6JointDesc>(*joint).actor[1], nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 1u);
}

TEST_F(FixedJointTest, ALoadOverTheLimitBreaksTheJointAndTheComponentGoesInTheSameFrame)
{
    // 1 kg hanging under gravity: about 9.81 N on the joint.
    Rigidbody* body = MakeBody({0, 2, 0});
    body->GetGameObject().SetName("lamp");
    FixedJoint* joint = AddFixed(body->GetGameObject());
    joint->SetBreakForce(5.0f);
    // Needed for the limit of 5 to reach the kit; without it the joint would keep its unlimited
    // default and hold.
    joint->Build();
    // Taken before the step, because the break destroys the component and leaves the pointer
    // stale. Afterwards the ID is the only valid way to ask for it.
    const InstanceID id = joint->GetInstanceID();
    Step();
    ASSERT_EQ(Breaks().size(), 1u);
    EXPECT_EQ(Breaks()[0].object, "lamp");
    // The break reports an impulse, not a force: 9.81 N over one step of 0.02 s is about 0.196.
    EXPECT_NEAR(Breaks()[0].impulse, 9.81f * 0.02f, 0.05f);
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
    EXPECT_EQ(GetPhysicsScene()->getNbJoints(), 0u);
    for (int i = 0; i < 5; ++i)
        Step();
    // Five more steps are 0.1 s of free fall, about 0.05 m, so the body ends near 1.95. A body
    // still held would have stayed at 2.
    EXPECT_LT(TransformOf(*body).GetPosition().y, 1.98f);
}

TEST_F(FixedJointTest, AFixedJointHoldsABodyToAnotherUnderGravity)
{
    // A hangs from the world; B, off to the side and turned, hangs from A.
    Rigidbody* a = MakeBody({0, 5, 0});
    Rigidbody* b = MakeBody({1, 4.5f, 0.5f});
    TransformOf(*b).SetRotation(QuaternionFromEulerRadians({0.3f, 0.2f, 0.1f}));
    // Without a connected body, A is fixed to the world and can carry B.
    AddFixed(a->GetGameObject());
    FixedJoint* joint = AddFixed(b->GetGameObject());
    // B has been placed and turned before this point, because the rebuild locks the two bodies in
    // the pose they have now.
    joint->SetConnectedBody(PPtr<Rigidbody>(a));
    const Vector3f offset = b->GetPosition() - a->GetPosition();
    // 250 steps of 0.02 s are 5 s, long enough for a slow drift to add up.
    for (int i = 0; i < 250; ++i)
        Step();
    const Vector3f drift = (b->GetPosition() - a->GetPosition()) - offset;
    EXPECT_LT(Magnitude(drift), 1e-3f);
    // The turn is measured against the world and not against A, so it also fails if A itself
    // turns.
    EXPECT_LT(QuaternionAngle(b->GetRotation(), QuaternionFromEulerRadians({0.3f, 0.2f, 0.1f})), 2e-3f);
}

// A mesh renderer with fixed local bounds: centre y 0.5, extent y 1.
class JointAnchorRenderer : public MeshRenderer {
public:
    JointAnchorRenderer(MemoryLabel label, ObjectCreationMode mode) : MeshRenderer(label, mode) {}
    bool GetLocalBounds(AABB& bounds) const override
    {
        // The centre is off the origin in x and z as well. The expected anchor of (0, 1.5, 0)
        // shows that only the height of the top is taken, 0.5 + 1, and not the other two
        // coordinates.
        bounds = AABB(Vector3f(0.3f, 0.5f, 1.0f), Vector3f(0.2f, 1.0f, 0.4f));
        return true;
    }
};

TEST(JointResetTest, TheAnchorStartsAtTheTopCentreOfTheRendererBoundsOrAtTheOrigin)
{
    StartPhysicsScene([] {
        // The base class is declared before the record that names it as its parent.
        Object::DeclareBaseClass(ClassIDs::Renderer);
        // The MeshRenderer class is registered with the test renderer's size and factory, so
        // adding a MeshRenderer below creates one with the fixed bounds.
        Object::AddClassRecord(ClassIDs::MeshRenderer, ClassIDs::Renderer, "MeshRenderer",
                               sizeof(JointAnchorRenderer), &ProduceObject<JointAnchorRenderer>, false);
    });
    GameObject* plain = Node("Plain");
    AddTo<Rigidbody>(plain, "Rigidbody");
    // There is no renderer on this object, so the anchor falls back to the origin.
    auto* bare = AddTo<FixedJoint>(plain, "FixedJoint");
    EXPECT_EQ(bare->GetAnchor(), Vector3f(0, 0, 0));
    GameObject* lamp = Node("Lamp");
    AddTo<Rigidbody>(lamp, "Rigidbody");
    // The renderer has to be there before the joint is added, because the anchor is worked out
    // from its bounds during the add.
    AddTo<MeshRenderer>(lamp, "MeshRenderer");
    auto* joint = AddTo<FixedJoint>(lamp, "FixedJoint");
    EXPECT_EQ(joint->GetAnchor(), Vector3f(0, 1.5f, 0));
    EXPECT_EQ(joint->GetAxis(), Vector3f(1, 0, 0));
    EXPECT_TRUE(joint->GetAutoConfigureConnectedAnchor());
    // With auto-configure on but no connected body, the stored connected anchor stays at zero even
    // though the anchor itself does not.
    EXPECT_EQ(joint->GetConnectedAnchor(), Vector3f(0, 0, 0));
}

}  // namespace
