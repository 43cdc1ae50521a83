/*
 * Checks each joint kind by itself: defaults, clamping and stored fields first, then what the
 * built Box2D joint holds and how bodies move under it. Components keep angles in degrees and
 * springs as frequency and damping ratio, while Box2D takes radians, stiffness and damping, so
 * expected values pass through kDegreeFactor or SpringValues. Most tests set fields, call
 * Recreate, fetch the joint again and only then Step. The signs in the motion tests follow from
 * the own body being body A, since Box2D measures body B relative to it.
 */
#include <cfloat>
#include <cmath>
#include <limits>

#include "Runtime/persistence/TypeTree.h"
#include "tests/physics/2d/Joint2DTestSupport.h"

namespace {

// Radians per degree. Several limits and motor speeds are compared exactly with products of this
// factor, so a slightly different value could fail those tests.
constexpr float kDegreeFactor = 0.017453292f;

class JointKinds2DTest : public Joint2DTest {
protected:
    // The stiffness and damping of a spring of that frequency and damping
    // ratio between bodies of those masses (0: static).
    static b2Vec2 SpringValues(float frequency, float ratio, float massA, float massB)
    {
        // Two moving bodies act as the mass mA * mB / (mA + mB): 2 and 1 give 2/3. If one mass is
        // 0, the other counts in full, which also avoids a division by zero when both are 0.
        const float mass = massA > 0 && massB > 0 ? massA * massB / (massA + massB) : (massA > 0 ? massA : massB);
        const float omega = 2.0f * b2_pi * frequency;
        // Stiffness in x, damping in y. For 3 Hz, ratio 0.5 and the mass 2/3, omega is about
        // 18.85, which gives a stiffness of about 236.9 and a damping of about 12.57.
        return b2Vec2(mass * omega * omega, 2.0f * mass * ratio * omega);
    }
    static Rigidbody2D* Weightless(const char* name, Vector3f position, float turnDegrees = 0.0f)
    {
        Rigidbody2D* body = BoxBody(name, position);
        body->SetGravityScale(0.0f);
        // Turned before any joint is attached, so that a hinge's first build already measures this
        // angle. The body stays dynamic; without gravity it just has no reason to move.
        body->GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(0, 0, 1), turnDegrees * kDegreeFactor));
        return body;
    }
};

// ---- values ----------------------------------------------------------------------------

TEST_F(JointKinds2DTest, ResetGivesEachKindItsDefaultsAndTheStoredFormsFollowTheAnchors)
{
    GameObject* go = BoxBody("body", Vector3f())->GetGameObjectPtr();
    // Each tail lists the defaults in stored order, with uint32_t{0} for a false bool and its
    // three padding bytes. The hinge has six values of four bytes, so its whole form is 32 + 24 =
    // 56 bytes.
    const struct {
        ClassID classID;
        std::vector<uint8_t> tail;  // after the anchored joint's 32 bytes
    } cases[] = {
        {ClassIDs::DistanceJoint2D, StoredBytes().Put(1.0f).Put(uint32_t{0}).bytes},
        {ClassIDs::HingeJoint2D,
         StoredBytes().Put(uint32_t{0}).Put(0.0f).Put(10000.0f).Put(uint32_t{0}).Put(0.0f).Put(359.0f).bytes},
        {ClassIDs::SliderJoint2D,
         StoredBytes().Put(0.0f).Put(uint32_t{0}).Put(0.0f).Put(10000.0f).Put(uint32_t{0}).Put(0.0f).Put(0.0f).bytes},
        {ClassIDs::SpringJoint2D, StoredBytes().Put(1.0f).Put(0.0f).Put(1.0f).bytes},
        {ClassIDs::WheelJoint2D,
         StoredBytes().Put(0.7f).Put(2.0f).Put(90.0f).Put(uint32_t{0}).Put(0.0f).Put(10000.0f).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Object::GetClassNameByID(c.classID));
        auto* joint = Add<AnchoredJoint2D>(go, c.classID);
        // Moved away from zero first, so that a Reset which left the shared anchor fields alone
        // would show.
        joint->SetAnchor(Vector2f(1, 2));
        joint->Reset();
        const std::vector<uint8_t> written = Written(*joint);
        // Must end the test on a mismatch, because the range taken from begin() + 32 below needs
        // at least that many bytes.
        ASSERT_EQ(written.size(), 32 + c.tail.size());
        EXPECT_EQ(joint->GetAnchor(), Vector2f());
        EXPECT_EQ(std::vector<uint8_t>(written.begin() + 32, written.end()), c.tail);
    }
}

TEST_F(JointKinds2DTest, ConsistencyClampsEachKindsValuesIntoTheirRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* go = BoxBody("body", Vector3f())->GetGameObjectPtr();

    auto* distance = Add<DistanceJoint2D>(go, ClassIDs::DistanceJoint2D);
    // The distance is held between 0.005 and 1e6, and 7.5 inside that range is untouched. NaN has
    // to end at the lower bound; it fails every ordered comparison, so a clamp written with the
    // comparisons the other way round could let it through.
    for (const auto& [stored, checked] : {std::pair{0.0f, 0.005f}, {2e6f, 1e6f}, {nan, 0.005f}, {7.5f, 7.5f}}) {
        distance->SetDistance(stored);
        distance->CheckConsistency();
        EXPECT_EQ(distance->GetDistance(), checked) << stored;
    }

    auto* spring = Add<SpringJoint2D>(go, ClassIDs::SpringJoint2D);
    // The ratio is cut to 1 and the negative frequency to 0, a value the build turns into a rigid
    // rod. The distance has the same lower bound as the distance joint's.
    spring->SetDampingRatio(1.5f);
    spring->SetFrequency(-1.0f);
    spring->SetDistance(0.0f);
    spring->CheckConsistency();
    EXPECT_EQ(spring->GetDampingRatio(), 1.0f);
    EXPECT_EQ(spring->GetFrequency(), 0.0f);
    EXPECT_EQ(spring->GetDistance(), 0.005f);

    auto* hinge = Add<HingeJoint2D>(go, ClassIDs::HingeJoint2D);
    // Speed and angles are bounded by 1e6 in size, and a force cannot be negative: 2e6 becomes 1e6
    // and -5 becomes 0. The lower angle shows the bound on the negative side.
    hinge->SetMotor(JointMotor2D{2e6f, -5.0f});
    hinge->SetLimits(JointAngleLimit2D{-3e6f, 30.0f});
    hinge->CheckConsistency();
    EXPECT_EQ(hinge->GetMotor().motorSpeed, 1e6f);
    EXPECT_EQ(hinge->GetMotor().maximumMotorForce, 0.0f);
    EXPECT_EQ(hinge->GetLimits().lowerAngle, -1e6f);
    EXPECT_EQ(hinge->GetLimits().upperAngle, 30.0f);

    auto* slider = Add<SliderJoint2D>(go, ClassIDs::SliderJoint2D);
    slider->SetAngle(3e6f);
    // The check raises the upper limit to the lower one, so {2, -1} becomes {2, 2}. A build from
    // the same unchecked pair sorts it to -1 and 2 instead, so it matters whether the check ran
    // first.
    slider->SetLimits(JointTranslationLimits2D{2.0f, -1.0f});
    slider->CheckConsistency();
    EXPECT_EQ(slider->GetAngle(), 1e6f);
    EXPECT_EQ(slider->GetLimits().lowerTranslation, 2.0f);
    EXPECT_EQ(slider->GetLimits().upperTranslation, 2.0f);

    auto* wheel = Add<WheelJoint2D>(go, ClassIDs::WheelJoint2D);
    // The values stand in the order damping ratio, frequency, angle, the same as in the stored
    // form.
    wheel->SetSuspension(JointSuspension2D{1.5f, -2.0f, -2e6f});
    wheel->CheckConsistency();
    EXPECT_EQ(wheel->GetSuspension().dampingRatio, 1.0f);
    EXPECT_EQ(wheel->GetSuspension().frequency, 0.0f);
    EXPECT_EQ(wheel->GetSuspension().angle, -1e6f);
}

TEST_F(JointKinds2DTest, EachKindWritesItsOwnFieldsUnderItsClassName)
{
    GameObject* go = BoxBody("body", Vector3f())->GetGameObjectPtr();
    // The fields are listed in the order they are written. A field added to a kind, or moved
    // within it, needs the same change here and in the default bytes above.
    const struct {
        ClassID classID;
        int32_t version;
        std::vector<std::pair<const char*, const char*>> fields;
    } cases[] = {
        {ClassIDs::DistanceJoint2D, 1, {{"m_Distance", "float"}, {"m_MaxDistanceOnly", "bool"}}},
        {ClassIDs::HingeJoint2D, 1,
         {{"m_UseMotor", "bool"}, {"m_Motor", "JointMotor2D"}, {"m_UseLimits", "bool"},
          {"m_AngleLimits", "JointAngleLimit2D"}}},
        {ClassIDs::SliderJoint2D, 2,
         {{"m_Angle", "float"}, {"m_UseMotor", "bool"}, {"m_Motor", "JointMotor2D"}, {"m_UseLimits", "bool"},
          {"m_TranslationLimits", "JointTranslationLimits2D"}}},
        {ClassIDs::SpringJoint2D, 1, {{"m_Distance", "float"}, {"m_DampingRatio", "float"}, {"m_Frequency", "float"}}},
        {ClassIDs::WheelJoint2D, 1,
         {{"m_Suspension", "JointSuspension2D"}, {"m_UseMotor", "bool"}, {"m_Motor", "JointMotor2D"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Object::GetClassNameByID(c.classID));
        Component* joint = AddComponentUnchecked(*go, c.classID, nullptr);
        TypeTree tree;
        BuildTypeTree(*joint, tree, 0);
        EXPECT_EQ(tree.m_Name, "Base");
        EXPECT_EQ(tree.m_Type, Object::GetClassNameByID(c.classID));
        EXPECT_EQ(tree.m_Version, c.version);
        // Skips the shared fields up to m_ConnectedAnchor, the last of them; the kind's own fields
        // begin right after it.
        auto child = tree.m_Children.begin();
        while (child != tree.m_Children.end() && child->m_Name != "m_ConnectedAnchor")
            ++child;
        ASSERT_NE(child, tree.m_Children.end());
        ++child;
        for (const auto& [name, type] : c.fields) {
            // Ends the test when a field is missing, before the iterator is dereferenced past the
            // last child.
            ASSERT_NE(child, tree.m_Children.end());
            EXPECT_EQ(child->m_Name, name);
            EXPECT_EQ(child->m_Type, type);
            ++child;
        }
        // Being at the end here means that the kind writes nothing beyond the listed fields.
        EXPECT_EQ(child, tree.m_Children.end());
    }
    TypeTree wheelTree;
    // The loop above left one joint of each kind on the object, so the wheel can be looked up by
    // its exact class.
    BuildTypeTree(*go->QueryComponentExact(ClassIDs::WheelJoint2D), wheelTree, 0);
    const TypeTree* suspension = FindTypeTreeChild(wheelTree, "m_Suspension");
    ASSERT_NE(suspension, nullptr);
    // A nested struct has a version of its own: the suspension is at 2 while the wheel joint
    // around it is at 1.
    EXPECT_EQ(suspension->m_Version, 2);
    EXPECT_NE(FindTypeTreeChild(wheelTree, "m_Suspension.m_Angle"), nullptr);
    EXPECT_NE(FindTypeTreeChild(wheelTree, "m_Motor.m_MaximumMotorForce"), nullptr);
}

// ---- distance --------------------------------------------------------------------------

TEST_F(JointKinds2DTest, ARopeLetsTheBodyCloserButNotFartherARodHoldsItAtTheDistance)
{
    for (const bool maxOnly : {true, false}) {
        SCOPED_TRACE(maxOnly);
        // Starts 1 from the origin, where the ground end of the joint is, with a distance of 2.
        // The rope is slack there, while the rod has to push the body outwards.
        Rigidbody2D* body = BoxBody("weight", Vector3f(1, 0, 0));
        auto* joint = AddJoint<DistanceJoint2D>(body, ClassIDs::DistanceJoint2D);
        joint->SetDistance(2.0f);
        joint->SetMaxDistanceOnly(maxOnly);
        joint->Recreate(false);
        auto* built = static_cast<b2DistanceJoint*>(joint->GetJoint());
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetLength(), 2.0f);
        EXPECT_EQ(built->GetMaxLength(), 2.0f);
        // Rope and rod differ only in the minimum length. The rope's is b2_linearSlop, the
        // smallest that Box2D accepts, so the body may come almost to the anchor; the rod has
        // minimum and maximum both at 2.
        EXPECT_EQ(built->GetMinLength(), maxOnly ? b2_linearSlop : 2.0f);
        EXPECT_EQ(built->GetStiffness(), 0.0f);

        Step(1);
        const b2Vec2 v = body->GetBody()->GetLinearVelocity();
        if (maxOnly) {  // closer than the distance: a free fall
            // One step of 0.02 s from rest gives 9.81 * 0.02 = 0.1962 downwards. A slack rope that
            // pulled or pushed at all would change this.
            EXPECT_NEAR(v.y, -9.81f * 0.02f, 1e-5f);
        }
        float farthest = 0.0f;
        float nearest = FLT_MAX;
        for (int i = 0; i < 200; ++i) {
            Step(1);
            const float d = body->GetBody()->GetPosition().Length();
            farthest = std::max(farthest, d);
            // The rod needs some steps to bring the body from 1 out to 2, so the nearest distance
            // counts only after the first 20. The farthest counts from the start of the loop,
            // since neither kind may overshoot.
            if (i >= 20)
                nearest = std::min(nearest, d);
        }
        EXPECT_LT(farthest, 2.01f);
        if (!maxOnly) {
            EXPECT_GT(nearest, 1.99f);
        }
        DestroyGameObject(body->GetGameObjectPtr());
    }
}

// ---- hinge -----------------------------------------------------------------------------

TEST_F(JointKinds2DTest, HingeLimitsAreUsedInOrderAndTheMotorInRadians)
{
    Rigidbody2D* body = BoxBody("door", Vector3f());
    auto* hinge = AddJoint<HingeJoint2D>(body, ClassIDs::HingeJoint2D);
    hinge->SetUseLimits(true);
    hinge->SetLimits(JointAngleLimit2D{30.0f, -30.0f});
    hinge->SetUseMotor(true);
    hinge->SetMotor(JointMotor2D{90.0f, 250.0f});
    hinge->Recreate(false);
    auto* built = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->IsLimitEnabled());
    // The limits were set as {30, -30} and reach Box2D sorted. Left in reverse, no angle could
    // satisfy both.
    EXPECT_EQ(built->GetLowerLimit(), -30.0f * kDegreeFactor);
    EXPECT_EQ(built->GetUpperLimit(), 30.0f * kDegreeFactor);
    EXPECT_TRUE(built->IsMotorEnabled());
    EXPECT_EQ(built->GetMotorSpeed(), 90.0f * kDegreeFactor);
    EXPECT_EQ(built->GetMaxMotorTorque(), 250.0f);

    // The joint angle is the connected body's relative to the own body: the
    // motor turns the own body back until the upper limit stops it.
    Step(100);
    // At 90 degrees a second, 100 steps of 0.02 s would turn the body by 180 degrees, so it is the
    // limit that stops it. The ground stays at angle 0, so a joint angle of 30 puts the own body
    // at -30.
    EXPECT_NEAR(body->GetBody()->GetAngle(), -30.0f * kDegreeFactor, 0.01f);
}

TEST_F(JointKinds2DTest, AHingeKeepsTheRelativeAngleOfItsFirstBuildUntilItForgetsIt)
{
    Rigidbody2D* own = Weightless("own", Vector3f());
    Rigidbody2D* other = Weightless("other", Vector3f(2, 0, 0), 45.0f);
    auto* hinge = AddJoint<HingeJoint2D>(own, ClassIDs::HingeJoint2D, other);
    // Yields the joint, not an angle. It is fetched at each use because the turning, the disabling
    // and the Recreate below each replace the Box2D joint, and a kept pointer would dangle.
    auto angleOf = [&] { return static_cast<b2RevoluteJoint*>(hinge->GetJoint()); };
    ASSERT_NE(angleOf(), nullptr);
    // The reference is the connected body's angle minus the own body's at the first build, 45 - 0.
    // The joint angle is measured from it and so starts at 0.
    EXPECT_NEAR(angleOf()->GetReferenceAngle(), 45.0f * kDegreeFactor, 1e-5f);
    EXPECT_NEAR(angleOf()->GetJointAngle(), 0.0f, 1e-5f);

    // Turned further: the rebuilt hinge (the body's move rebuilds it) keeps its zero.
    other->GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(0, 0, 1), 90.0f * kDegreeFactor));
    ASSERT_NE(angleOf(), nullptr);
    EXPECT_NEAR(angleOf()->GetReferenceAngle(), 45.0f * kDegreeFactor, 1e-5f);
    // Disabling removes the Box2D joint, so the 45 degrees can survive only in the component.
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);
    ASSERT_NE(angleOf(), nullptr);
    EXPECT_NEAR(angleOf()->GetReferenceAngle(), 45.0f * kDegreeFactor, 1e-5f);
    // The connected body now stands at 90, and 90 - 0 - 45 leaves 45.
    EXPECT_NEAR(angleOf()->GetJointAngle(), 45.0f * kDegreeFactor, 1e-5f);

    // True discards the kept reference, so it is measured again from the present angles: 90 - 0.
    hinge->Recreate(true);
    ASSERT_NE(angleOf(), nullptr);
    EXPECT_NEAR(angleOf()->GetReferenceAngle(), 90.0f * kDegreeFactor, 1e-5f);
}

TEST_F(JointKinds2DTest, AHingeMeasuresAnewOnlyAfterABodyOfItWasDestroyed)
{
    Rigidbody2D* own = Weightless("own", Vector3f());
    Rigidbody2D* other = Weightless("other", Vector3f(2, 0, 0), 45.0f);
    auto* hinge = AddJoint<HingeJoint2D>(own, ClassIDs::HingeJoint2D, other);
    ASSERT_NE(hinge->GetJoint(), nullptr);

    // A deactivated body takes the joint with it; the hinge keeps its zero.
    other->GetGameObject().SetActive(false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    other->GetGameObject().SetActive(true);
    other->GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(0, 0, 1), 90.0f * kDegreeFactor));
    // False keeps the reference. The connected body is at 90 by now, so a fresh measurement would
    // give 90 instead of the expected 45.
    hinge->Recreate(false);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), 45.0f * kDegreeFactor, 1e-5f);

    // A destroyed one makes it forget: the next build (on the ground) measures again.
    DestroyGameObject(other->GetGameObjectPtr());
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    // False again, so the forgetting must come from the destruction and not from this argument.
    // Ground and own body are both at angle 0, which makes the new reference 0.
    hinge->Recreate(false);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_EQ(hinge->GetJoint()->GetBodyB(), GetPhysics2DGroundBody());
    EXPECT_NEAR(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(), 0.0f, 1e-5f);
}

// ---- slider ----------------------------------------------------------------------------

TEST_F(JointKinds2DTest, ASliderMovesAlongItsAngleInItsOwnBodysFrame)
{
    // The axis turns with the body, so its direction in the world is the sum of the two angles.
    // Sums of 90 are vertical and let the carriage fall; 0 and 90 + 90 = 180 are horizontal and
    // hold it up.
    const struct {
        float sliderAngle;
        float bodyTurn;
        bool falls;
    } cases[] = {{0.0f, 0.0f, false}, {90.0f, 0.0f, true}, {0.0f, 90.0f, true}, {90.0f, 90.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sliderAngle << " " << c.bodyTurn);
        Rigidbody2D* body = BoxBody("carriage", Vector3f());
        body->GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(0, 0, 1), c.bodyTurn * kDegreeFactor));
        auto* slider = AddJoint<SliderJoint2D>(body, ClassIDs::SliderJoint2D);
        slider->SetAngle(c.sliderAngle);
        slider->Recreate(false);
        auto* built = static_cast<b2PrismaticJoint*>(slider->GetJoint());
        ASSERT_NE(built, nullptr);
        // Box2D takes the axis in body A's frame, so the expected value uses the slider angle
        // alone; adding the body's turn here would count it twice.
        EXPECT_NEAR(built->GetLocalAxisA().x, std::cos(c.sliderAngle * kDegreeFactor), 1e-6f);
        EXPECT_NEAR(built->GetLocalAxisA().y, std::sin(c.sliderAngle * kDegreeFactor), 1e-6f);
        Step(25);
        const b2Vec2 p = body->GetBody()->GetPosition();
        // In 25 steps of 0.02 s a free fall covers about 1.27 units, which is beyond the -1 asked
        // of a falling carriage. Sideways it must not move in any of the cases.
        EXPECT_NEAR(p.x, 0.0f, 1e-3f);
        if (c.falls)
            EXPECT_LT(p.y, -1.0f);
        else
            EXPECT_NEAR(p.y, 0.0f, 1e-3f);
        // A slider also locks the rotation, so the body keeps the turn it was built with.
        EXPECT_NEAR(body->GetBody()->GetAngle(), c.bodyTurn * kDegreeFactor, 1e-3f);
        DestroyGameObject(body->GetGameObjectPtr());
    }
}

TEST_F(JointKinds2DTest, SliderLimitsAreOrderedAtTheBuildAndItsMotorSpeedTakesTheDegreeFactor)
{
    Rigidbody2D* body = BoxBody("carriage", Vector3f());
    auto* slider = AddJoint<SliderJoint2D>(body, ClassIDs::SliderJoint2D);
    slider->SetAngle(90.0f);
    slider->SetUseLimits(true);
    slider->SetLimits(JointTranslationLimits2D{2.0f, -1.0f});
    slider->SetUseMotor(true);
    slider->SetMotor(JointMotor2D{90.0f, 500.0f});
    slider->Recreate(false);
    auto* built = static_cast<b2PrismaticJoint*>(slider->GetJoint());
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->IsLimitEnabled());
    // Set as {2, -1} with no consistency check in between, so the sorting seen here is done by the
    // build.
    EXPECT_EQ(built->GetLowerLimit(), -1.0f);
    EXPECT_EQ(built->GetUpperLimit(), 2.0f);
    EXPECT_TRUE(built->IsMotorEnabled());
    EXPECT_EQ(built->GetMotorSpeed(), 90.0f * kDegreeFactor);  // 1.5708 units per second, not 90
    EXPECT_EQ(built->GetMaxMotorForce(), 500.0f);

    // The translation is the connected body's relative to the own body: the
    // motor moves the own body down the axis until the upper limit stops it.
    Step(150);
    // At 1.5708 units a second, 150 steps of 0.02 s would cover about 4.7 units, so the limit of 2
    // is what stops it. The ground is fixed, so a translation of +2 along y leaves the own body at
    // -2.
    EXPECT_NEAR(body->GetBody()->GetPosition().y, -2.0f, 0.01f);
}

// ---- spring ----------------------------------------------------------------------------

TEST_F(JointKinds2DTest, ASpringTakesItsStiffnessFromTheMassesAndAZeroFrequencyIsARod)
{
    Rigidbody2D* own = BoxBody("own", Vector3f());
    // Set before Recreate because the build works out the stiffness from the masses. The other box
    // stays at mass 1, as the expected values below assume.
    own->SetMass(2.0f);
    Rigidbody2D* other = BoxBody("other", Vector3f(3, 0, 0));
    auto* spring = AddJoint<SpringJoint2D>(own, ClassIDs::SpringJoint2D, other);
    spring->SetDistance(2.5f);
    spring->SetFrequency(3.0f);
    spring->SetDampingRatio(0.5f);
    spring->Recreate(false);
    auto* built = static_cast<b2DistanceJoint*>(spring->GetJoint());
    ASSERT_NE(built, nullptr);
    const b2Vec2 expected = SpringValues(3.0f, 0.5f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(built->GetStiffness(), expected.x);
    EXPECT_FLOAT_EQ(built->GetDamping(), expected.y);
    EXPECT_EQ(built->GetLength(), 2.5f);
    // With a stiffness, 2.5 is only the length at rest, and the range is left open so that the
    // spring can swing to both sides of it.
    EXPECT_EQ(built->GetMinLength(), b2_linearSlop);
    EXPECT_EQ(built->GetMaxLength(), FLT_MAX);

    spring->SetFrequency(0.0f);
    spring->Recreate(false);
    built = static_cast<b2DistanceJoint*>(spring->GetJoint());
    ASSERT_NE(built, nullptr);
    // A stiffness of 0 would hold nothing within an open range, so the build closes the range to
    // 2.5 at both ends, which makes a rod.
    EXPECT_EQ(built->GetStiffness(), 0.0f);
    EXPECT_EQ(built->GetMinLength(), 2.5f);
    EXPECT_EQ(built->GetMaxLength(), 2.5f);

    // Undamped, the spring pulls the weightless pair from 3 apart through 2.5 to about 2.
    spring->SetFrequency(1.0f);
    spring->SetDampingRatio(0.0f);
    spring->Recreate(false);
    own->SetGravityScale(0.0f);
    other->SetGravityScale(0.0f);
    // At 1 Hz a full swing takes 1 s, which is the 50 steps of 0.02 s below. Starting 0.5 beyond
    // the rest length, the pair comes as near as 2.5 - 0.5 = 2; the bound of 2.1 allows for a
    // small loss, and unit boxes 2 apart do not touch.
    float nearest = FLT_MAX;
    for (int i = 0; i < 50; ++i) {
        Step(1);
        nearest = std::min(nearest, b2Distance(own->GetBody()->GetPosition(), other->GetBody()->GetPosition()));
    }
    EXPECT_LT(nearest, 2.1f);
}

// ---- wheel -----------------------------------------------------------------------------

TEST_F(JointKinds2DTest, AWheelNeedsAConnectedBodyAndDefaultsToASuspensionAlongLocalY)
{
    Rigidbody2D* car = BoxBody("car", Vector3f());
    // Started before the joint is added, so that a warning from that first attempt would be
    // recorded.
    LogRecorder log;
    auto* wheel = AddJoint<WheelJoint2D>(car, ClassIDs::WheelJoint2D);
    // A hinge or distance joint would hold to the ground here. The wheel has no such fallback: it
    // stays without a Box2D joint and logs nothing.
    EXPECT_EQ(wheel->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    EXPECT_TRUE(LogRecorder::Entries().empty());
    EXPECT_EQ(wheel->GetSuspension().angle, 90.0f);
    EXPECT_EQ(wheel->GetSuspension().frequency, 2.0f);
    EXPECT_EQ(wheel->GetSuspension().dampingRatio, 0.7f);

    Rigidbody2D* tyre = BoxBody("tyre", Vector3f(0, -1, 0));
    tyre->SetMass(0.5f);
    wheel->SetConnectedRigidbody(PPtr<Rigidbody2D>(tyre));
    wheel->SetUseMotor(true);
    wheel->SetMotor(JointMotor2D{-180.0f, 40.0f});
    wheel->Recreate(false);
    auto* built = static_cast<b2WheelJoint*>(wheel->GetJoint());
    ASSERT_NE(built, nullptr);
    // The default angle of 90 degrees gives (cos 90, sin 90) = (0, 1). In floats the cosine is not
    // exactly 0, hence the tolerance.
    EXPECT_NEAR(built->GetLocalAxisA().x, 0.0f, 1e-6f);
    EXPECT_NEAR(built->GetLocalAxisA().y, 1.0f, 1e-6f);
    // The car has mass 1 and the tyre 0.5, which act as 0.5 / 1.5 = 1/3. At 2 Hz and ratio 0.7
    // that is a stiffness of about 52.6 and a damping of about 5.86.
    const b2Vec2 expected = SpringValues(2.0f, 0.7f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(built->GetStiffness(), expected.x);
    EXPECT_FLOAT_EQ(built->GetDamping(), expected.y);
    EXPECT_TRUE(built->IsMotorEnabled());
    // The sign is kept, so -180 degrees a second becomes about -3.1416 radians a second.
    EXPECT_EQ(built->GetMotorSpeed(), -180.0f * kDegreeFactor);
    EXPECT_EQ(built->GetMaxMotorTorque(), 40.0f);
    EXPECT_FALSE(built->IsLimitEnabled());

    // An inactive connected body is no body: no joint, nothing said.
    tyre->GetGameObject().SetActive(false);
    // Asks for a build outright, so the missing joint is a result of this attempt and not just of
    // the body having gone.
    wheel->Recreate(false);
    EXPECT_EQ(wheel->GetJoint(), nullptr);
    EXPECT_TRUE(LogRecorder::Entries().empty());
}

}  // namespace
