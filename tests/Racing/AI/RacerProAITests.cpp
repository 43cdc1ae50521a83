// orvane-test: game-scripts
// The AI brain's traffic level, forward fan, overtaking and presets, and the
// advanced AI racer's frame-rate brackets, compounding throttle factors,
// first lane offset and unscaled outputs.
#include <gtest/gtest.h>

#include <cmath>

#include "ConsoleCapture.h"
#include "Racing/AI/AITestSupport.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/AI/AINames.h"
#include "Scripts/Racing/AI/AIPresets.h"
#include "Scripts/Racing/AI/AISteerRanges.h"
#include "Scripts/Racing/AI/RacerAIBrain.h"
#include "Scripts/Racing/AI/RacerProAI.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace RacerProAITests {

using Racing::RacerAIBrain;
using Racing::RacerProAI;

// Tests the brain on plain box cars with no engine or controller: it needs the collider, the two
// sensor children and a speed given by hand. Scan steps physics and forces one look around, and
// the tests then read the brain's fields. A box is 4 m long and its front sensor sits 2.2 m from
// the middle, so the distance a ray measures to a car ahead is the spacing of the centres minus
// 4.2 m.
class Brain : public AIScene {
protected:
    // A box car with its sensor children and a started brain (no preset),
    // at the position (y = 1), heading +z at the speed (km/h).
    RacerAIBrain* BrainCar(const char* name, Vector3f position, float speed)
    {
        GameObject* go = Node(name);
        go->GetTransform()->SetLocalPosition(position);
        AddTo<BoxCollider>(go, "BoxCollider")->SetSize({1.6f, 1.0f, 4.0f});
        // The box ends 2 m from its middle, so both sensors stand 0.2 m outside the car's own
        // collider.
        Node(Racing::AINames::FrontSensorChildName, go)->GetTransform()->SetLocalPosition({0, 0, 2.2f});
        Node(Racing::AINames::RearSensorChildName, go)->GetTransform()->SetLocalPosition({0, 0, -2.2f});
        auto* brain = AddScript<RacerAIBrain>(go);
        brain->set_enabled(false);
        // Set before Start, so that no preset is loaded and the tests see the brain's own default
        // values.
        brain->presetIndex = -1;
        // The masks hold one bit per layer; a value of 1 selects layer 0, the layer of objects
        // that were given no other.
        brain->frontLayers.value = 1;
        brain->sideLayers.value = 1;
        brain->drawDebugLines = false;
        brain->Start();
        brain->SetSpeed(speed);
        return brain;
    }
    // An obstacle without a brain: it can block a side, but is no car with a speed to compare.
    static GameObject* Blocker(Vector3f at)
    {
        GameObject* go = Node("Blocker");
        go->GetTransform()->SetLocalPosition(at);
        AddTo<BoxCollider>(go, "BoxCollider")->SetSize({2, 1, 2});
        return go;
    }
    // The step comes first so that physics knows objects added, moved or destroyed since the last
    // scan. A timer below zero makes the scan due at once.
    void Scan(RacerAIBrain* brain)
    {
        Step();
        brain->scanTimer = -1.0f;
        brain->UpdateBrain();
    }
};

TEST_F(Brain, TrafficLevelFollowsTheCarsAroundAndTwoForbidOvertaking)
{
    RacerAIBrain* own = BrainCar("Own", {0, 1, 0}, 50);
    Scan(own);
    EXPECT_EQ(own->trafficLevel, 0);
    EXPECT_FALSE(own->MustHoldPosition());
    // Both boxes are 1.6 m wide, so 2.5 m between the centres leaves a gap of 0.9 m beside the
    // car.
    BrainCar("Left", {-2.5f, 1, 0}, 50);
    Scan(own);
    EXPECT_EQ(own->trafficLevel, 2);
    EXPECT_FLOAT_EQ(own->scanPeriod, 0.2f);
    EXPECT_FALSE(own->MustHoldPosition());
    BrainCar("Right", {2.5f, 1, 0}, 50);
    Scan(own);
    EXPECT_EQ(own->trafficLevel, 3);
    EXPECT_TRUE(own->MustHoldPosition());
    // No new scan follows: MustHoldPosition answers from the present fields, so the change of mode
    // counts at once while the traffic level is still 3.
    own->cautionMode = 2;
    EXPECT_FALSE(own->MustHoldPosition()) << "only caution mode 0 holds back in heavy traffic";
}

TEST_F(Brain, ASlowerCarAheadWithAFreeSideIsOvertaken)
{
    RacerAIBrain* own = BrainCar("Own", {0, 1, 0}, 50);
    // 16.2 m between the centres, less 2 m for the other car's rear half and 2.2 m for the sensor,
    // leaves the 12 m checked below. At 30 km/h against 50 the car ahead is the slower one.
    BrainCar("Ahead", {0, 1, 16.2f}, 30);
    Scan(own);
    EXPECT_NEAR(own->frontRayLength, 12.0f, 1e-3f);
    EXPECT_TRUE(own->overtaking);
    EXPECT_TRUE(own->threatActive);
    EXPECT_TRUE(own->mayOvertake);
    EXPECT_FALSE(own->blockedAhead);

    // Choosing the lane uses up the overtake, so the flag drops in this call and a second choice
    // would not act on it again. The offset is at least 0.2 and at most 2.0, the smaller of the
    // 2.0 and 3.0 passed in.
    const float offset = own->ChooseLaneOffset(3, 1, 2.0f, 3.0f, 1.0f, 0.5f);
    EXPECT_FALSE(own->overtaking) << "the lane choice takes the overtake";
    EXPECT_GE(offset, 0.2f);
    EXPECT_LE(offset, 2.0f);
}

TEST_F(Brain, BothSidesBlockedEndsOvertakingForGood)
{
    RacerAIBrain* own = BrainCar("Own", {0, 1, 0}, 50);
    BrainCar("Ahead", {0, 1, 16.2f}, 30);
    // The two boxes stand ahead of the car and 5.5 m to each side, in the way of the checks for a
    // free side, and leave the view of the slower car open.
    GameObject* left = Blocker({-5.5f, 1, 10.9f});
    GameObject* right = Blocker({5.5f, 1, 10.9f});
    Scan(own);
    EXPECT_FALSE(own->overtakeLeftClear);
    EXPECT_FALSE(own->overtakeRightClear);
    EXPECT_FALSE(own->mayOvertake);
    EXPECT_FALSE(own->overtaking);
    // Destroyed immediately, so they are gone before the next scan. The sides are then free, yet
    // mayOvertake stays false: once lost, the permission does not come back with a later scan.
    OE::Object::DestroyImmediate(Script<OE::GameObject>(left));
    OE::Object::DestroyImmediate(Script<OE::GameObject>(right));
    Scan(own);
    EXPECT_FALSE(own->mayOvertake);
    EXPECT_TRUE(own->blockedAhead) << "the car follows";
}

TEST_F(Brain, ACarThreeMetresAheadThatMayNotBeOvertakenIsTooClose)
{
    RacerAIBrain* own = BrainCar("Own", {0, 1, 0}, 50);
    own->cautionMode = 1;
    // 7.2 m less 2 m and 2.2 m leaves a gap of 3 m. Caution mode 1 rules out overtaking here, so
    // the car is blocked and too close as well.
    BrainCar("Ahead", {0, 1, 7.2f}, 30);
    Scan(own);
    EXPECT_NEAR(own->frontRayLength, 3.0f, 1e-3f);
    EXPECT_TRUE(own->blockedAhead);
    EXPECT_TRUE(own->tooClose);
}

TEST_F(Brain, PresetsApplyOnlyWithTheMarkerAndStopAtABadNumber)
{
    RacerAIBrain* own = BrainCar("Own", {0, 1, 0}, 0);
    ConsoleCapture console;
    // Text without the marker is ignored silently: the amount keeps its default of 0.06 and
    // nothing is logged.
    own->ApplyPresetText("{\"avoidSteerAmount\":\"0.5\"}");
    EXPECT_FLOAT_EQ(own->avoidSteerAmount, 0.06f) << "no marker: nothing changes";
    EXPECT_EQ(ConsoleCapture::Count("AI preset"), 0u);

    // The built-in preset text carries the marker itself, so all its values are taken.
    own->ApplyPresetText(Racing::AIPresets::Text(1));
    EXPECT_FLOAT_EQ(own->avoidSteerAmount, 0.08f);
    EXPECT_FLOAT_EQ(own->laneShiftStep, 0.25f);
    EXPECT_FLOAT_EQ(own->frontRayLength, 20.0f);
    EXPECT_TRUE(own->sideCheckEnabled);

    // Members are read in order. 0.1 is taken, then the comma in "0,5" makes it no number: reading
    // stops there, the penalty keeps the 0.8 it had, and one console line names the member.
    own->ApplyPresetText(std::string("{\"") + Racing::AINames::PresetMarker +
                         "\":\"1\",\"avoidSteerAmount\":\"0.1\",\"steerThrottlePenalty\":\"0,5\"}");
    EXPECT_FLOAT_EQ(own->avoidSteerAmount, 0.1f) << "values read before the error stay";
    EXPECT_FLOAT_EQ(own->steerThrottlePenalty, 0.8f) << "the bad member changes nothing";
    EXPECT_EQ(ConsoleCapture::Count("steerThrottlePenalty"), 1u);
}

TEST_F(Brain, AtTheFirstWaypointTheLateralDistanceItselfIsTheOffsetWithinTheLane)
{
    RacerAIBrain* own = BrainCar("Own", {0, 1, 0}, 0);
    // 1.25 fits in the lane, so it is returned as it is, on side 2. The previous side is set to
    // the same value, so the first waypoint does not count as a change of lane.
    EXPECT_FLOAT_EQ(own->ChooseLaneOffset(0, 0, 3.0f, 2.0f, 1.25f, 4.0f), 1.25f);
    EXPECT_EQ(own->laneSide, 2);
    EXPECT_EQ(own->previousLaneSide, 2);
    // -5.0 lies outside the lane and is not returned as it is. Side 1 keeps the sign, while the
    // size must come out between 0.2 and 2.0.
    const float bounded = own->ChooseLaneOffset(0, 2, 3.0f, 2.0f, -5.0f, -4.0f);
    EXPECT_EQ(own->laneSide, 1);
    EXPECT_LT(bounded, 0.0f) << "side 1 keeps a negative offset";
    EXPECT_GE(std::fabs(bounded), 0.2f);
    EXPECT_LE(std::fabs(bounded), 2.0f);
}

TEST(SteerRanges, FrameRatesPickTheirBracket)
{
    // This test has no fixture to build a scene, so the script bindings must be started before a
    // script object can be made.
    StartScriptBindings(true);
    auto* ranges = Racing::NewConstructed<Racing::AISteerRanges>();
    struct Case {
        float fps;
        Racing::AISteerRange* expected;
    };
    // The upper end belongs to each bracket: 30, 45 and 60 stay in the lower one, while 50 is
    // already in the third and 61 in the last. The comparison is by pointer, so the very range
    // object held by the set must come back.
    const Case cases[] = {{25, ranges->upTo30},  {30, ranges->upTo30}, {45, ranges->upTo45},
                          {50, ranges->upTo60},  {60, ranges->upTo60}, {61, ranges->above60}};
    for (const Case& c : cases)
        EXPECT_EQ(ranges->ForFrameRate(c.fps), c.expected) << c.fps;
}

// Puts the advanced racer on a full car with a C2 controller. Its Update first passes on the
// outputs left from the frame before and then works out new ones, so a test can plant an output
// and see it arrive after one call.
class ProAI : public Brain {
protected:
    RacerProAI* Racer(const std::vector<Vector3f>& route)
    {
        Route(route);
        car = AICar("Car", {0, 0.62f, 0});
        Node(Racing::AINames::FrontSensorChildName, car.body)->GetTransform()->SetLocalPosition({0, 0, 2.2f});
        Node(Racing::AINames::RearSensorChildName, car.body)->GetTransform()->SetLocalPosition({0, 0, -2.2f});
        controller = AddScript<Racing::C2AiController>(car.body);
        controller->set_enabled(false);
        ai = AddScript<RacerProAI>(car.body);
        ai->set_enabled(false);
        ai->presetIndex = -1;
        ai->drawDebugLines = false;
        Step();
        controller->Start();
        ai->Start();
        ai->smoothSteering = false;
        // Keeps scans from running, so a flag such as blockedAhead that a test sets by hand is not
        // overwritten.
        ai->scanTimer = 1000.0f;
        racer = RacerOf(car);
        body = Script<OE::Rigidbody>(BodyOf(car.body));
        return ai;
    }

    Car car;
    Racing::C2AiController* controller = nullptr;
    RacerProAI* ai = nullptr;
    Racing::RacerRegister* racer = nullptr;
    OE::Rigidbody* body = nullptr;
};

TEST_F(ProAI, ZoneAndBlockedRoadFactorsCompound)
{
    Racer({{0, 0, 300}, {0, 0, 600}});
    Racing::WaypointItem* item =
        race->waypointContainer->get_transform()->GetChild(0)->get_gameObject()->GetComponent<Racing::WaypointItem>();
    item->lowerBound = 30;
    item->upperBound = 60;
    ai->needsRetarget = true;
    // 40 km/h lies between the bounds of 30 and 60, so the zone's factor applies together with the
    // one for a blocked road.
    body->set_velocity({0, 0, 40 / 3.6f});
    ai->blockedAhead = true;
    Frame();
    ai->Update();
    // Worked out from the racer's own aim and steer after Update: the share of the aim that points
    // forward, less half the steer. For a waypoint almost straight ahead it is close to 1, and the
    // two factors multiplied together bring the throttle to about 0.01.
    const float base = ai->aimLocal.z / ai->aimLocal.get_length() - std::fabs(ai->steerOutput) * 0.5f;
    EXPECT_NEAR(ai->throttleOutput, base * 0.01f, 1e-5f);
    EXPECT_TRUE(ai->inSpeedZone);
}

TEST_F(ProAI, OutputsReachTheControllerNextFrameWithoutSkillOrCatchUp)
{
    Racer({{0, 0, 300}, {0, 0, 600}});
    race->racing = true;
    race->playerDistanceLeft = 100.0f;
    // 400 m behind the player: the basic racer would raise its throttle by 1.2 to 0.6, while this
    // one sends 0.5 as it is.
    racer->standing->distanceLeft = 500.0f;
    ai->throttleOutput = 0.5f;
    ai->steerOutput = 0.25f;
    Frame();
    ai->Update();
    EXPECT_FLOAT_EQ(controller->throttle, 0.5f);
    EXPECT_FLOAT_EQ(controller->steer, 0.25f);
    EXPECT_NE(ai->throttleOutput, 0.5f) << "this frame's output waits for the next frame";
}

TEST_F(ProAI, WithoutARaceManagerTheFrameStepLogsItsErrorAndCarriesOn)
{
    Racer({{0, 0, 300}, {0, 0, 600}});
    // Removed after Start, so the error arises in the frame step.
    ai->raceManager = nullptr;
    ConsoleCapture console;
    Frame();
    ai->Update();
    Frame();
    ai->Update();
    EXPECT_EQ(ConsoleCapture::Count("NullReference"), 0u);
    // One message for each of the two frames, so the first error did not stop the second Update.
    // The text is the plain message without the exception's type name, as the count of zero above
    // checks.
    EXPECT_EQ(ConsoleCapture::Count("Object reference not set"), 2u);
}

}  // namespace RacerProAITests
