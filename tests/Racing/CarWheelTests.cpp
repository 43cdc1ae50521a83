// orvane-test: game-scripts
// The raycast wheel: settling under a car at rest, the tyre model's peaks and
// combined force, the sub-step rule, the ground probe past triggers, and a
// runaway slip velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "Racing/CarTestSupport.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Scripts/Racing/Car/CarWheel.h"
#include "tests/ConsoleCapture.h"

using Racing::CarWheel;

namespace {

// Checks a raycast wheel in two ways. Settling, probing and the force line are tested through
// physics steps of a car scene, where the wheel finds the ground and loads itself. The tyre model
// is tested on a lone wheel that is never stepped, so the test writes load, velocities and spin by
// hand before it calls RoadForce or CombinedForce. RoadForce leaves slipRatio, slipAngle and
// slipResolution on the wheel, and the tests read them back to rebuild the expected force.
class CarWheelTest : public CarScene {
protected:
    // A lone wheel on a resting 1500 kg body, its tyre peaks found.
    CarWheel* LoneWheel()
    {
        GameObject* car = Body("Car", {0, 5, 0}, 1500);
        CarWheel* wheel = Wheel(car, "Wheel", {0, 0, 0});
        // CombinedForce depends on maxSlip and maxAngle, so the peaks must be found before a test
        // asks for a force. Changing the coefficients later calls for another search.
        wheel->FindForcePeaks();
        // No step runs the ground probe for this wheel, so it gets a flat ground by hand.
        wheel->groundNormal = OE::Vector3(0, 1, 0);
        return wheel;
    }
};

}  // namespace

TEST_F(CarWheelTest, FourWheelsCarryTheCarAtHalfCompressionWithoutSlip)
{
    GameObject* car = Body("Car", {0, 0.65f, 0}, 1500);
    CarWheel* wheels[4];
    FourWheels(car, wheels);
    Steps(150);
    for (CarWheel* wheel : wheels)
    {
        SCOPED_TRACE(ScriptStringToUtf8(wheel->get_gameObject()->get_name()));
        EXPECT_TRUE(wheel->onGround);
        EXPECT_NEAR(wheel->compression, 0.5f, 0.01f);
        // A quarter of the weight, 0.25 * 1500 * 9.81 = 3678.75 N, within 2 percent, or about 74
        // N.
        EXPECT_NEAR(wheel->normalForce, 0.25f * 1500 * 9.81f, 0.02f * 0.25f * 1500 * 9.81f);
    }
    EXPECT_LT(Magnitude(BodyOf(car)->GetVelocity()), 0.01f);
    // The body's own box never reaches the ground.
    EXPECT_GT(BodyOf(car)->GetPosition().y - 0.15f, 0.3f);
}

TEST_F(CarWheelTest, AWheelAtRestHasNoSlipAndTakesTenSubSteps)
{
    CarWheel* wheel = LoneWheel();
    wheel->normalForce = 4000;
    const OE::Vector3 force = wheel->RoadForce();
    EXPECT_EQ(wheel->slipResolution, 10);
    EXPECT_EQ(wheel->slipRatio, 0.0f);
    EXPECT_EQ(wheel->slipAngle, 0.0f);
    EXPECT_EQ(force.x, 0.0f);
    EXPECT_EQ(force.z, 0.0f);
}

TEST_F(CarWheelTest, SubStepsFollowTheSpin)
{
    CarWheel* wheel = LoneWheel();
    struct Case {
        float spin;
        int subSteps;
    };
    // The count falls as the spin grows and stays at 1 from 81 to 500. The sign does not matter:
    // -80 gives 2 just as 80 does.
    for (const Case& c : {Case{0, 10}, Case{70, 3}, Case{80, 2}, Case{-80, 2}, Case{81, 1}, Case{500, 1}})
    {
        SCOPED_TRACE(c.spin);
        wheel->angularVelocity = c.spin;
        wheel->RoadForce();
        EXPECT_EQ(wheel->slipResolution, c.subSteps);
    }
}

TEST_F(CarWheelTest, TheForcePeaksLieWhereTheLargestForceIs)
{
    CarWheel* wheel = LoneWheel();
    const float slip = wheel->maxSlip;
    const float angle = wheel->maxAngle;
    // The peaks must lie inside a plausible band. The angle is stored in radians, hence the factor
    // 57.29578 to compare it in degrees.
    EXPECT_GE(slip, 0.05f);
    EXPECT_LE(slip, 0.2f);
    EXPECT_GE(angle * 57.29578f, 3.0f);
    EXPECT_LE(angle * 57.29578f, 12.0f);
    const float peak = wheel->CalcLongitudinalForce(4000, slip);
    // Strictly more than just below the peak, but equality is allowed just above it: on a flat top
    // the smallest slip counts as the peak.
    EXPECT_GT(peak, wheel->CalcLongitudinalForce(4000, slip - 0.001f));
    EXPECT_GE(peak, wheel->CalcLongitudinalForce(4000, slip + 0.001f));
    const float lateral = wheel->CalcLateralForce(4000, angle);
    EXPECT_GT(lateral, wheel->CalcLateralForce(4000, angle - 0.001f));
    EXPECT_GE(lateral, wheel->CalcLateralForce(4000, angle + 0.001f));
    // The unit variants take slip as a fraction of the peak, so 1 must give exactly the peak
    // force.
    EXPECT_EQ(wheel->CalcLongitudinalForceUnit(4000, 1), peak);
    EXPECT_EQ(wheel->CalcLateralForceUnit(4000, 1), lateral);
}

TEST_F(CarWheelTest, ALockedWheelPushesAgainstTheTravel)
{
    CarWheel* wheel = LoneWheel();
    wheel->localVelocity = OE::Vector3(3, 0, 4);
    const OE::Vector3 force = wheel->CombinedForce(4000, -0.9f, 0.05f);
    const float size = force.get_length();
    // Without a real force the next two checks would mean nothing: their expected values and
    // tolerances scale with size and would all be 0.
    EXPECT_GT(size, 1000.0f);
    // The travel (3, 0, 4) has length 5, so its direction is (0.6, 0, 0.8). The force of the
    // locked wheel points exactly the other way, whatever the slip angle says.
    EXPECT_NEAR(force.x, -0.6f * size, 1e-3f * size);
    EXPECT_NEAR(force.z, -0.8f * size, 1e-3f * size);
    EXPECT_EQ(force.y, 0.0f);
    // Rolling forward, the same slips push sideways and forward.
    const OE::Vector3 rolling = wheel->CombinedForce(4000, 0.05f, 0.05f);
    EXPECT_GT(rolling.x, 0.0f);
    EXPECT_GT(rolling.z, 0.0f);
}

TEST_F(CarWheelTest, BrakingHalvesTheSlipsAndScalesTheForce)
{
    CarWheel* wheel = LoneWheel();
    // Without friction torque the brake acts here through the slips and the force scale, not by
    // slowing the wheel.
    wheel->brakeFrictionTorque = 0;
    wheel->normalForce = 4000;
    wheel->wheelVelocity = OE::Vector3(1, 0, 10);
    wheel->localVelocity = wheel->wheelVelocity;
    // Above 80 there is a single sub-step, so the result can be compared with one CombinedForce
    // call.
    wheel->angularVelocity = 90;  // one sub-step
    const float spin = wheel->angularVelocity;

    const OE::Vector3 free = wheel->RoadForce();
    const OE::Vector3 expectedFree = wheel->CombinedForce(4000, wheel->slipRatio, wheel->slipAngle);
    EXPECT_EQ(free.z, expectedFree.z);
    EXPECT_EQ(free.x, expectedFree.x);

    // Both calls must start from the same spin, whatever the first one left behind.
    wheel->angularVelocity = spin;
    wheel->brake = 1;
    const OE::Vector3 braked = wheel->RoadForce();
    // A slip ratio of 0.04, for example, is looked up as 0.02 and the resulting force is
    // multiplied by 1.5.
    const OE::Vector3 expected = 1.5f * wheel->CombinedForce(4000, wheel->slipRatio * 0.5f, wheel->slipAngle * 0.5f);
    EXPECT_FLOAT_EQ(braked.z, expected.z);
    EXPECT_FLOAT_EQ(braked.x, expected.x);
    EXPECT_NE(braked.z, free.z);
}

TEST_F(CarWheelTest, ACoefficientSetWithoutPeakLogsOnceAndLeavesThatForceOut)
{
    CarWheel* wheel = LoneWheel();
    for (int i = 0; i < wheel->longitudinalCoefficients->Count(); ++i)
        (*wheel->longitudinalCoefficients)[static_cast<uintptr_t>(i)] = 0;
    // The peaks from LoneWheel belong to the old coefficients. With all of them 0 there is no
    // longitudinal maximum, and maxSlip becomes 0.
    wheel->FindForcePeaks();
    ASSERT_EQ(wheel->maxSlip, 0.0f);
    ConsoleCapture console;
    for (int i = 0; i < 3; ++i)
    {
        const OE::Vector3 force = wheel->CombinedForce(4000, 0.1f, 0.05f);
        EXPECT_EQ(force.z, 0.0f);
        EXPECT_GT(force.x, 0.0f);
        // Dividing a slip by a peak of 0 would give NaN or infinity, which must not spread into
        // the sideways force.
        EXPECT_FALSE(std::isnan(force.x));
    }
    EXPECT_EQ(ConsoleCapture::Count("no longitudinal force peak"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("\"Wheel\""), 1u);
}

TEST_F(CarWheelTest, TheProbeLooksPastATriggerToTheNearestSolidHit)
{
    // Raycasts have to report triggers here, or the zone would never get in the probe's way.
    SetRaycastsHitTriggers(*physics, true);
    GameObject* car = Body("Car", {0, 0.6f, 0}, 1500);
    BodyOf(car)->SetUseGravity(false);
    CarWheel* wheel = Wheel(car, "Wheel", {0, -0.1f, 2.5f});
    GameObject* zone = Node("Zone");
    // The wheel sits at 0.6 - 0.1 = 0.5 and the zone spans 0.2 to 0.4, between wheel and ground.
    // Stopping at its top would mean a distance of 0.1 instead of 0.5, and a far larger
    // compression.
    zone->GetTransform()->SetLocalPosition({0, 0.3f, 2.5f});
    auto* trigger = AddTo<BoxCollider>(zone, "BoxCollider");
    trigger->SetSize({1, 0.2f, 1});
    trigger->SetIsTrigger(true);
    Step();
    ASSERT_TRUE(wheel->onGround);
    // The ground is 0.5 m below the wheel: compression 1 - (0.5 - 0.34) / 0.2.
    EXPECT_NEAR(wheel->compression, 0.2f, 0.02f);
}

TEST_F(CarWheelTest, ShortTravelIsRaisedAndARunawaySlipSkipsTheForces)
{
    GameObject* car = Body("Car", {0, 0.6f, 0}, 1500);
    CarWheel* wheel = Wheel(car, "Wheel", {0, -0.25f, 0});
    wheel->suspensionTravel = 0.01f;
    Step();
    EXPECT_EQ(wheel->suspensionTravel, 0.05f);
    EXPECT_EQ(wheel->slipResolution, 10);

    // Clears what the first step added, so that the velocity checked at the end comes from the
    // second step alone.
    BodyOf(car)->SetVelocity({0, 0, 0});
    wheel->slipVelocity = 30;
    wheel->angularVelocity = 12;
    // RoadForce sets this to at least 1 in the cases above, so a 0 that survives the step shows it
    // was not called.
    wheel->slipResolution = 0;
    Step();
    EXPECT_EQ(wheel->angularVelocity, 0.0f);
    EXPECT_EQ(wheel->slipVelocity, 0.0f);
    EXPECT_EQ(wheel->slipResolution, 0) << "no road force was computed";
    // Gravity alone moved the body.
    EXPECT_NEAR(BodyOf(car)->GetVelocity().y, -9.81f * kStep, 1e-3f);
}

TEST_F(CarWheelTest, TheForceLineIsMadeAtAwakeAndFollowsItsSwitch)
{
    GameObject* car = Body("Car", {0, 0.5f, 0}, 1500);
    CarWheel* wheel = Wheel(car, "Wheel", {0, 0, 0});
    auto* line = static_cast<LineRenderer*>(ScriptApi::WrapperCachedPointer(wheel->forceLine));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetStartWidth(), 0.01f);
    EXPECT_EQ(line->GetEndWidth(), 0.1f);
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_FALSE(line->GetCastShadows());
    Step();
    EXPECT_FALSE(line->GetEnabled());
    EXPECT_NEAR(line->GetPosition(1).y, wheel->suspensionForce.y * 0.0005f, 1e-6f);
    wheel->showForceLine = true;
    Step();
    EXPECT_TRUE(line->GetEnabled());
}

TEST_F(CarWheelTest, AWheelWithoutBodyRaisesEveryStepWhileOthersDriveOn)
{
    GameObject* loose = Node("Loose");
    loose->GetTransform()->SetLocalPosition({10, 0.5f, 0});
    CarWheel* orphan = Wheel(loose, "Orphan", {0, 0, 0});
    GameObject* car = Body("Car", {0, 0.65f, 0}, 1500);
    CarWheel* wheels[4];
    FourWheels(car, wheels);
    ConsoleCapture console;
    Steps(3);
    // One exception for each of the three steps, all from the orphan; the four wheels on the car
    // add none.
    EXPECT_EQ(LoggedExceptions(), 3);
    EXPECT_EQ(RaisedBy([&] { orphan->FixedUpdate(); }), "System.NullReferenceException:Object reference not set to an instance of an object");
    EXPECT_TRUE(wheels[0]->onGround);
    EXPECT_GT(wheels[0]->normalForce, 0.0f);
}
