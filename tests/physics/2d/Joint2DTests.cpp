/*
 * Checks the behaviour that joint kinds share, using hinge and distance joints: their ends and
 * anchors, refused builds, when the Box2D joint comes and goes, and the stored bytes. A test sets
 * fields on the component, has the joint built by adding, enabling or Recreate, and reads the
 * result through GetJoint. The component outlives its Box2D joint, so GetJoint is asked again
 * after each event that may rebuild or remove it. The world's joint count shows that no old joint
 * was left behind.
 */
#include <cmath>
#include <limits>

#include "Runtime/persistence/TypeTree.h"
#include "tests/physics/2d/Joint2DTestSupport.h"

namespace {

using Joint2DBaseTest = Joint2DTest;

// ---- ends and anchors ------------------------------------------------------------------

TEST_F(Joint2DBaseTest, WithoutAConnectedBodyTheJointHoldsToTheGroundAtAWorldPoint)
{
    Rigidbody2D* body = BoxBody("body", Vector3f(2, 1, 0));
    auto* hinge = AddJoint<HingeJoint2D>(body, ClassIDs::HingeJoint2D);
    hinge->SetAnchor(Vector2f(0.5f, 0));
    hinge->SetConnectedAnchor(Vector2f(5, 1));
    // There is no Recreate call before this, so the anchors set above must reach the Box2D joint
    // through the setters.
    b2Joint* joint = hinge->GetJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(World().GetJointCount(), 1);
    EXPECT_EQ(Joint2DOf(joint), hinge);
    EXPECT_EQ(joint->GetBodyA(), body->GetBody());
    EXPECT_EQ(joint->GetBodyB(), GetPhysics2DGroundBody());
    // The own anchor is local to the body: (2, 1) plus (0.5, 0) gives (2.5, 1). The connected
    // anchor comes out as it was set, because the ground adds no offset.
    EXPECT_EQ(joint->GetAnchorA(), b2Vec2(2.5f, 1));
    EXPECT_EQ(joint->GetAnchorB(), b2Vec2(5, 1));
}

TEST_F(Joint2DBaseTest, EachAnchorIsScaledByItsGameObjectsScaleWhenTheJointIsBuilt)
{
    Rigidbody2D* own = BoxBody("own", Vector3f());
    Rigidbody2D* other = BoxBody("other", Vector3f(10, 0, 0));
    other->GetGameObject().GetTransform()->SetLocalScale(Vector3f(4, 5, 1));
    auto* hinge = AddJoint<HingeJoint2D>(own, ClassIDs::HingeJoint2D, other);
    hinge->SetAnchor(Vector2f(1, 1));
    hinge->SetConnectedAnchor(Vector2f(1, -1));
    auto* built = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetLocalAnchorA(), b2Vec2(1, 1));
    // Scaled by component with the connected object's own scale: (1 * 4, -1 * 5) gives (4, -5).
    // The own body still has scale 1, so its anchor above is unchanged.
    EXPECT_EQ(built->GetLocalAnchorB(), b2Vec2(4, -5));

    // Scaling the body's transform rebuilds its joints with the new scale.
    own->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 3, 1));
    // The pointer from before the rebuild must not be used any more. The component keeps (1, 1)
    // while the built joint gets (2, 3); if the product were stored back, the next rebuild would
    // scale it twice.
    built = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetLocalAnchorA(), b2Vec2(2, 3));
    EXPECT_EQ(hinge->GetAnchor(), Vector2f(1, 1));
    EXPECT_EQ(World().GetJointCount(), 1);
}

TEST_F(Joint2DBaseTest, NonFiniteAnchorsBecomeZeroOnTheConsistencyCheck)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component clears the whole vector: (nan, 1) becomes (0, 0), not (0, 1). The last
    // case shows that a huge but finite value such as 1e30 passes unchanged.
    const struct {
        Vector2f stored;
        Vector2f checked;
    } cases[] = {{Vector2f(nan, 1), Vector2f()},
                 {Vector2f(2, -inf), Vector2f()},
                 {Vector2f(inf, nan), Vector2f()},
                 {Vector2f(-3, 1e30f), Vector2f(-3, 1e30f)}};
    auto* joint = Add<DistanceJoint2D>(BoxBody("body", Vector3f())->GetGameObjectPtr(), ClassIDs::DistanceJoint2D);
    for (const auto& c : cases) {
        joint->SetAnchor(c.stored);
        // Swapped, so that the connected anchor has its bad value in the other component and a
        // check that looks at x or y alone would fail.
        joint->SetConnectedAnchor(Vector2f(c.stored.y, c.stored.x));
        joint->CheckConsistency();
        EXPECT_EQ(joint->GetAnchor(), c.checked);
        EXPECT_EQ(joint->GetConnectedAnchor(), Vector2f(c.checked.y, c.checked.x));
    }
}

// ---- refusals --------------------------------------------------------------------------

TEST_F(Joint2DBaseTest, AJointThatConnectsItsBodyToItselfIsRefusedWithOneWarning)
{
    Rigidbody2D* body = BoxBody("Crate", Vector3f());
    auto* joint = Add<DistanceJoint2D>(body->GetGameObjectPtr(), ClassIDs::DistanceJoint2D);
    // The joint is first built on the ground, so the refusal below has to remove a live joint and
    // not merely fail to make one.
    ASSERT_NE(joint->GetJoint(), nullptr);
    LogRecorder log;
    joint->SetConnectedRigidbody(PPtr<Rigidbody2D>(body));
    joint->Recreate(false);
    // Setting the body and calling Recreate must leave one entry between them, not one each.
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_EQ(LogRecorder::Entries()[0].message, "Cannot create 2D joint on 'Crate' as it connects to itself.\n");
    EXPECT_EQ(LogRecorder::Entries()[0].mode, 0x200);
    EXPECT_EQ(LogRecorder::Entries()[0].context, joint->GetInstanceID());
    EXPECT_EQ(joint->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
}

TEST_F(Joint2DBaseTest, AJointOnAGameObjectWithoutARigidbodyIsRefusedWithOneWarningUntilItHasOne)
{
    GameObject* go = Make("Lonely");
    // Inactive while the joint is added, so that the activation below, with the recorder already
    // running, is the first attempt to build.
    go->SetActive(false);
    auto* joint = Add<HingeJoint2D>(go, ClassIDs::HingeJoint2D);
    LogRecorder log;
    go->SetActive(true);
    ASSERT_EQ(LogRecorder::Entries().size(), 1u);
    EXPECT_EQ(LogRecorder::Entries()[0].message, "Cannot create 2D joint on 'Lonely' as it has no Rigidbody2D.\n");
    EXPECT_EQ(LogRecorder::Entries()[0].mode, 0x200);
    EXPECT_EQ(LogRecorder::Entries()[0].context, joint->GetInstanceID());
    EXPECT_EQ(joint->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);

    // A Rigidbody2D added later is used at the next build.
    AddBody(go);
    joint->Recreate(false);
    ASSERT_NE(joint->GetJoint(), nullptr);
    // Still the entry from the activation: neither adding the body nor the successful build has
    // warned again.
    EXPECT_EQ(LogRecorder::Entries().size(), 1u);
}

// ---- the moments of building -----------------------------------------------------------

TEST_F(Joint2DBaseTest, DisablingRemovesTheJointAndEnablingBuildsANewOneFromTheCurrentFields)
{
    Rigidbody2D* body = BoxBody("body", Vector3f(0, -2, 0));
    auto* joint = Add<DistanceJoint2D>(body->GetGameObjectPtr(), ClassIDs::DistanceJoint2D);
    ASSERT_NE(joint->GetJoint(), nullptr);
    joint->SetEnabled(false);
    EXPECT_EQ(joint->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);

    // Without a joint a new anchor is only stored.
    joint->SetAnchor(Vector2f(0, 0.5f));
    joint->SetDistance(3.0f);
    EXPECT_EQ(joint->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    EXPECT_EQ(joint->GetAnchor(), Vector2f(0, 0.5f));

    // Enabling alone must build here, with no Recreate. The length 3.0 and the anchor (0, 0.5) can
    // only come from the fields changed while the joint was disabled.
    joint->SetEnabled(true);
    auto* built = static_cast<b2DistanceJoint*>(joint->GetJoint());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetLength(), 3.0f);
    EXPECT_EQ(built->GetLocalAnchorA(), b2Vec2(0, 0.5f));

    // Deactivating the game object removes it as well; activating builds it again.
    body->GetGameObject().SetActive(false);
    EXPECT_EQ(joint->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    body->GetGameObject().SetActive(true);
    ASSERT_NE(joint->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 1);
}

TEST_F(Joint2DBaseTest, ABodyThatGoesTakesItsJointsWithItAndTheComponentsForgetThem)
{
    Rigidbody2D* own = BoxBody("own", Vector3f());
    Rigidbody2D* wheel = BoxBody("wheel", Vector3f(2, 0, 0));
    auto* hinge = AddJoint<HingeJoint2D>(own, ClassIDs::HingeJoint2D, wheel);
    auto* rope = AddJoint<DistanceJoint2D>(own, ClassIDs::DistanceJoint2D, wheel);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    ASSERT_NE(rope->GetJoint(), nullptr);

    // Box2D destroys the joints attached to a body along with the body, so each component has to
    // drop its pointer at that moment or keep a dangling one. Two joints on the same body show
    // that the first is not the only one handled.
    DestroyGameObject(wheel->GetGameObjectPtr());
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    EXPECT_EQ(rope->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    // Steps the world on, so that a link left to the removed body or its joints would be followed
    // here.
    Step(5);

    // The same when the own body is removed: the joint component stays without a joint.
    Rigidbody2D* other = BoxBody("other", Vector3f(4, 0, 0));
    rope->SetConnectedRigidbody(PPtr<Rigidbody2D>(other));
    rope->Recreate(false);
    ASSERT_NE(rope->GetJoint(), nullptr);
    // This time the connected body stays alive, so the joint has to go because of the own body's
    // end.
    own->GetGameObject().SetActive(false);
    EXPECT_EQ(rope->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    Step(5);
}

TEST_F(Joint2DBaseTest, JoinedBodiesPassThroughEachOtherUnlessCollideConnectedIsSet)
{
    for (const bool collide : {false, true}) {
        SCOPED_TRACE(collide);
        Rigidbody2D* floor = BoxBody("floor", Vector3f(), true);
        Rigidbody2D* crate = BoxBody("crate", Vector3f(0, 2, 0));
        auto* rope = AddJoint<DistanceJoint2D>(crate, ClassIDs::DistanceJoint2D);
        // A rope this long stays slack: in 100 steps of 0.02 s the crate falls about 20 units, far
        // short of 100. Only the contact with the floor can then decide where it ends.
        rope->SetMaxDistanceOnly(true);
        rope->SetDistance(100.0f);
        // Set before Recreate because Box2D takes this flag from the joint's definition when the
        // joint is created.
        rope->SetCollideConnected(collide);
        rope->SetConnectedRigidbody(PPtr<Rigidbody2D>(floor));
        rope->Recreate(false);
        ASSERT_NE(rope->GetJoint(), nullptr);
        Step(100);
        const float y = crate->GetBody()->GetPosition().y;
        // Two unit boxes at rest have their centres 0.5 + 0.5 = 1 apart. A crate that passes
        // through is near -18 by now, so the bound of -5 leaves plenty of room.
        if (collide)
            EXPECT_NEAR(y, 1.0f, 0.05f);
        else
            EXPECT_LT(y, -5.0f);
        DestroyGameObject(crate->GetGameObjectPtr());
        // A floor left over from the first pass would hold up the second crate even if the flag
        // had no effect.
        DestroyGameObject(floor->GetGameObjectPtr());
    }
}

// ---- the stored form -------------------------------------------------------------------

TEST_F(Joint2DBaseTest, TheStoredFormIsTheBehaviourThenTheJointThenTheAnchors)
{
    Rigidbody2D* own = BoxBody("own", Vector3f());
    Rigidbody2D* other = BoxBody("other", Vector3f(3, 0, 0));
    auto* joint = AddJoint<DistanceJoint2D>(own, ClassIDs::DistanceJoint2D, other);
    joint->SetCollideConnected(true);
    joint->SetAnchor(Vector2f(1.5f, -2));
    joint->SetConnectedAnchor(Vector2f(3, 4));
    joint->SetDistance(2.5f);
    joint->SetMaxDistanceOnly(true);
    // Each bool is one byte followed by three zero bytes. The sizes are 4 + 4 + 8 + 16 for the
    // shared part, which makes 32, then 4 + 4 for the distance joint's own fields, 40 in all.
    const std::vector<uint8_t> stored = StoredBytes()
                                            .Put(uint8_t{1}).Put(uint8_t{0}).Put(uint16_t{0})  // m_Enabled
                                            .Put(uint8_t{1}).Put(uint8_t{0}).Put(uint16_t{0})  // m_CollideConnected
                                            .Put(other->GetInstanceID()).Put(int32_t{0})
                                            .Put(1.5f).Put(-2.0f).Put(3.0f).Put(4.0f)
                                            .Put(2.5f)
                                            .Put(uint8_t{1}).Put(uint8_t{0}).Put(uint16_t{0})
                                            .bytes;
    EXPECT_EQ(Written(*joint), stored);

    auto* copy = CreateSceneObject<DistanceJoint2D>(ClassIDs::DistanceJoint2D);
    // Reads the bytes put together by hand rather than the output of Written, so a mistake made
    // alike in writing and reading cannot cancel out.
    Read(*copy, stored);
    EXPECT_TRUE(copy->GetCollideConnected());
    EXPECT_EQ(copy->GetConnectedRigidbody().Resolve(), other);
    EXPECT_EQ(copy->GetAnchor(), Vector2f(1.5f, -2));
    EXPECT_EQ(copy->GetConnectedAnchor(), Vector2f(3, 4));
    EXPECT_EQ(copy->GetDistance(), 2.5f);
    EXPECT_TRUE(copy->GetMaxDistanceOnly());

    TypeTree tree;
    BuildTypeTree(*joint, tree, 0);
    EXPECT_EQ(tree.m_Type, "DistanceJoint2D");
    // The align flag on the bool goes with the three zero bytes that follow it in the stored form
    // above; the reference after it needs none.
    const struct {
        const char* name;
        const char* type;
        int32_t metaFlags;
    } fields[] = {{"m_CollideConnected", "bool", kMetaAlignAfter},
                  {"m_ConnectedRigidBody", "PPtr<Rigidbody2D>", 0},
                  {"m_Anchor", "Vector2f", 0x200000},
                  {"m_ConnectedAnchor", "Vector2f", 0x200000}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        const TypeTree* node = FindTypeTreeChild(tree, field.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, field.type);
        EXPECT_EQ(node->m_MetaFlag, field.metaFlags);
    }
    // The dotted path reaches into the reference, whose second stored value is the zero after the
    // instance ID.
    EXPECT_NE(FindTypeTreeChild(tree, "m_ConnectedRigidBody.m_PathID"), nullptr);
}

}  // namespace
