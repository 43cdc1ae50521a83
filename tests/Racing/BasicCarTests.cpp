// orvane-test: game-scripts
// The wheel-collider sample car in a scene of its own: drive, brake and
// reverse torques, the gear choice, the wheel set-up, keyboard driving with
// race gating, the upside-down reset, the anti-roll bar, the engine sound's
// pitch, and the speed fed to the race display.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ConsoleCapture.h"
#include "Platform/PhysicsKit/NxWheelShape.h"
#include "Racing/CarTestSupport.h"
#include "Runtime/physics/WheelCollider.h"
#include "Runtime/player/InputAxis.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/sound/AudioClip.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/WheelCollider.h"
#include "Scripts/Racing/Car/BasicCar.h"
#include "Scripts/Racing/Car/BasicCarAntiRoll.h"
#include "Scripts/Racing/Car/BasicCarWheel.h"
#include "Scripts/Racing/Car/BasicCarSound.h"
#include "Scripts/Racing/Car/BasicRacer.h"
#include "Scripts/Racing/Car/PlayerStandingTracker.h"
#include "Scripts/Racing/Car/RaceSpeedFeeder.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"

using Racing::BasicCar;

namespace BasicCarTests {

// Turns script vectors into engine vectors so that the engine's comparison serves both, with a
// tolerance of 1e-4.
void RaceExpectNear(OE::Vector3 actual, OE::Vector3 expected)
{
    ExpectNear(Vector3f(actual.x, actual.y, actual.z), Vector3f(expected.x, expected.y, expected.z), 1e-4f);
}

// Shared by the colliders and the visible wheel: on ground at height 0 a wheel's centre stands
// exactly this high.
constexpr float kSampleWheelRadius = 0.35f;
// The joystick axis the tests' own "Vertical" axis reads.
constexpr int32_t kTestJoystickAxis = 7;

// Builds a box-bodied car on four real wheel colliders and reads the results from the physics
// wheels, so the tests see the torques that reached physics and not just the script's own fields.
// Most tests write a speed, an rpm or a pose by hand and then call one method. Wheels 0 and 1 are
// the front pair, 2 and 3 the rear pair, and the left wheel comes first in each.
class SampleCarOnWheelColliders : public CarScene {
protected:
    void SetUp() override
    {
        CarScene::SetUp();
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        // The script-side Input class reads through this slot, so the manager must be in it before
        // a script asks for an axis.
        SetManagerSlot(kInputManagerSlot, input);
        InputAxis vertical("Vertical");
        vertical.MakeJoystickAxis(kTestJoystickAxis);
        // Without a dead zone the stick's value arrives unchanged: -0.6 stays -0.6.
        vertical.dead = 0.0f;
        input->GetAxes().push_back(vertical);
    }

    // The sample car at `position`: a body with four wheel colliders 0.2 m
    // below its centre (front left, front right, rear left, rear right), the
    // BasicCar holding them, set up by one step.
    BasicCar* Build(Vector3f position, bool started = true)
    {
        body = Body("Sample", position, 1000);
        const Vector3f at[4] = {{-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
        car = AddScript<BasicCar>(body);
        // The array is filled before the first step, because that step starts the car, which then
        // sets up the wheels it finds here.
        car->wheels = Array<OE::WheelCollider*>::New(4);
        for (int i = 0; i < 4; ++i)
        {
            GameObject* node = Node(("Wheel " + std::to_string(i)).c_str(), body);
            node->GetTransform()->SetLocalPosition(at[i]);
            wheels[i] = AddTo<WheelCollider>(node, "WheelCollider");
            wheels[i]->SetRadius(kSampleWheelRadius);
            (*car->wheels)[static_cast<uintptr_t>(i)] = Script<OE::WheelCollider>(wheels[i]);
        }
        // With `started` false the test takes the first step itself, after adding more scripts or
        // moving a wheel.
        if (started)
            Step();
        return car;
    }
    // Read from the physics wheel shape, the place where a torque takes effect.
    float Motor(int wheel) const { return wheels[wheel]->GetWheelShape()->getMotorTorque(); }
    float Brake(int wheel) const { return wheels[wheel]->GetWheelShape()->getBrakeTorque(); }
    // Motor torques of the front and rear wheels, brake torques of the
    // front and rear wheels (each pair alike).
    void ExpectTorques(float frontMotor, float rearMotor, float frontBrake, float rearBrake, const char* step) const
    {
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(Motor(i), i < 2 ? frontMotor : rearMotor) << step << ", wheel " << i;
            EXPECT_FLOAT_EQ(Brake(i), i < 2 ? frontBrake : rearBrake) << step << ", wheel " << i;
        }
    }
    OE::Transform* Pose() { return Script<OE::GameObject>(body)->get_transform(); }
    // Moves the clock and then reads the input, without a physics step, so wheel speeds and poses
    // set by hand stay as they are.
    void Frame(float seconds)
    {
        time->SetTime(time->GetCurTime() + seconds);
        input->ProcessInput();
    }

    InputManager* input = nullptr;
    GameObject* body = nullptr;
    BasicCar* car = nullptr;
    WheelCollider* wheels[4] = {};
};

}  // namespace BasicCarTests

using namespace BasicCarTests;

TEST_F(SampleCarOnWheelColliders, StartSetsTheCentreOfMassAndEveryWheelsSuspensionAndTyres)
{
    Build({0, 0.6f, 0});
    ExpectNear(BodyOf(body)->GetCenterOfMass(), Vector3f(0, -0.3f, 0));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(wheels[i]->GetSuspensionSpring().spring, 5000.0f) << i;
        EXPECT_EQ(wheels[i]->GetSuspensionSpring().damper, 50.0f) << i;
        EXPECT_EQ(wheels[i]->GetSuspensionDistance(), 0.2f) << i;
        EXPECT_EQ(wheels[i]->GetMass(), 5.0f) << i;
        // All four wheels share the forward curve. The sideways curve differs by axle: its first
        // and last values are 0.3 at the front, checked on wheel 1, and 0.5 at the rear, checked
        // on wheel 2. The values are stored and not computed, so they are compared exactly.
        EXPECT_EQ(wheels[i]->GetForwardFriction(), (::WheelFrictionCurve{0.1f, 5500, 1.0f, 3250, 1.0f})) << i;
    }
    EXPECT_EQ(wheels[1]->GetSidewaysFriction(), (::WheelFrictionCurve{0.3f, 5500, 2.0f, 750, 0.3f}));
    EXPECT_EQ(wheels[2]->GetSidewaysFriction(), (::WheelFrictionCurve{0.5f, 5500, 2.0f, 750, 0.5f}));
}

TEST_F(SampleCarOnWheelColliders, ThrottleBrakeAndReverseTorquesFollowTheDriveSequence)
{
    Build({0, 0.6f, 0});
    // First gear's ratio is 3.2, so full throttle gives 100 / 3.2 = 31.25 on each rear wheel and
    // half throttle 15.625.
    const float ratio = (*car->gearRatios)[0];
    // Within this test the name Step means this struct and hides the fixture's Step().
    struct Step {
        const char* what;
        float speedKmh;
        bool handbrake;
        float throttle, brake;
        float frontMotor, rearMotor, frontBrake, rearBrake;
        bool reversing;
    };
    // The rows build on each other and must stay in this order, since the motor torque and the
    // reversing flag carry over. A brake of 0.5 at speed gives 20 in front and 30 at the rear;
    // below walking pace it becomes reverse torque, 50 times 0.5, with the brakes free. Reversing
    // then holds at 10 km/h as well, until a positive throttle ends it.
    const Step steps[] = {
        {"throttle", 30, false, 0.5f, 0, 0, 100 / ratio * 0.5f, 0, 0, false},
        {"throttle released to 0 keeps the torque", 30, false, 0, 0, 0, 100 / ratio * 0.5f, 0, 0, false},
        {"handbrake", 30, true, 0.8f, 0, 0, 100 / ratio * 0.5f, 0, 100, false},
        {"braking at speed", 10, false, 0, 0.5f, 0, 100 / ratio * 0.5f, 20, 30, false},
        {"braking at 0.2 km/h reverses", 0.2f, false, 0, 0.5f, 0, -25, 0, 0, true},
        {"reversing keeps on at speed", 10, false, 0, 1, 0, -50, 0, 0, true},
        {"a positive throttle ends reversing", 10, false, 0.4f, 0, 0, 100 / ratio * 0.4f, 0, 0, false},
    };
    for (const Step& s : steps)
    {
        // Written by hand: FixedUpdate, which would work it out from the body's velocity, does not
        // run here.
        car->speedKmh = s.speedKmh;
        car->Drive(s.handbrake, s.throttle, s.brake);
        ExpectTorques(s.frontMotor, s.rearMotor, s.frontBrake, s.rearBrake, s.what);
        EXPECT_EQ(car->reversing, s.reversing) << s.what;
        EXPECT_EQ(car->lastThrottle, s.throttle) << s.what;
    }
    car->frontDrive = true;
    car->gear = 2;
    car->Drive(false, 1, 0);
    // In gear 2 the ratio is 1.75, so each wheel gets 100 / 1.75, about 57.1. The front wheels
    // receive the full amount too; it is not shared between the axles.
    ExpectTorques(100 / (*car->gearRatios)[2], 100 / (*car->gearRatios)[2], 0, 0, "four-wheel drive");
    car->Drive(false, 0, 1);
    EXPECT_EQ(car->gear, 0) << "any brake drops to the first gear";
}

TEST_F(SampleCarOnWheelColliders, TheGearIsTheFirstBelowTheUpshiftAndTheLastAboveTheDownshift)
{
    Build({0, 0.6f, 0});
    const float ratio[6] = {3.2f, 2.3f, 1.75f, 1.4f, 1.15f, 0.95f};
    // The expected gears below rest on these ratios, so a changed table stops the test here and
    // not with puzzling gear numbers later.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ((*car->gearRatios)[i], ratio[i]) << "falling, all positive";
    struct Case {
        float engineRpm, wheelRpm;
        int32_t gearBefore, gearAfter;
    };
    // Each ratio is tried on the wheel's rpm, from first gear up when shifting up and from the
    // last gear down when shifting down. Where nothing fits the gear stays: 5000 × 0.95 is 4750,
    // not below 3000, and 100 × 3.2 is 320, not above 1000. In the fourth row 400 × 2.3 is 920,
    // which leaves first gear with 1280.
    const Case cases[] = {
        {3200, 1000, 0, 1},  // 1000 × 2.3 is the first below 3000
        {3000, 1000, 0, 1},  // at the upshift point
        {3200, 5000, 2, 2},  // no gear is below 3000: unchanged
        {900, 400, 3, 0},    // 400 × 3.2 is the only one above 1000
        {1000, 1000, 0, 4},  // at the downshift point; 1000 × 0.95 is not above it, 1000 × 1.15 is
        {2000, 1000, 4, 4},  // between the shift points
        {900, 100, 3, 3},    // none above 1000
    };
    // The wheel shape takes its axle speed in radians per second: 1000 rpm are about 104.7.
    const float radiansPerRpm = 2.0f * 3.14159265f / 60.0f;
    for (const Case& c : cases)
    {
        // Spinning the front left wheel is enough, since the gear choice reads this wheel. A mean
        // with the right wheel at rest would halve the rpm and keep first gear in the first row.
        wheels[0]->GetWheelShape()->setAxleSpeed(c.wheelRpm * radiansPerRpm);
        car->engineRpm = c.engineRpm;
        car->gear = c.gearBefore;
        // Called on its own, so the engine speed written above is the one it judges.
        car->ChooseGear();
        EXPECT_EQ(car->gear, c.gearAfter) << c.engineRpm << " rpm, wheel " << c.wheelRpm;
    }
}

TEST_F(SampleCarOnWheelColliders, TheEngineSpeedIsTheFrontWheelsMeanTimesTheGearRatio)
{
    Build({0, 0.6f, 0});
    car->gear = 1;
    // The mean is -20 rad/s, about 191 rpm, and times 2.3 it gives about 439. The engine speed
    // comes out positive although the wheels' values are negative.
    wheels[0]->GetWheelShape()->setAxleSpeed(-30);
    wheels[1]->GetWheelShape()->setAxleSpeed(-10);
    // 3 and 4 m/s at right angles make 5 m/s, which is 18 km/h.
    BodyOf(body)->SetVelocity({3, 0, 4});
    car->FixedUpdate();
    EXPECT_NEAR(car->engineRpm, 20 / (2 * 3.14159265f) * 60 * 2.3f, 0.01f);
    EXPECT_NEAR(car->speedKmh, 18.0f, 1e-4f);
}

TEST_F(SampleCarOnWheelColliders, TheDownAxisBrakesAndTheRaceHoldsTheCarOnItsHandbrake)
{
    Build({0, 0.6f, 0});
    auto* racer = AddScript<Racing::BasicRacer>(body);
    Step();  // starts the racer: no race manager, so it drives always
    ASSERT_EQ(racer->car, car);
    // The stick's value counts after the next Frame, which processes the input. The assertion
    // below confirms that it arrived before the racer is judged on it.
    input->SetJoystickAxis(1, kTestJoystickAxis, -0.6f);
    Frame(0.02f);
    ASSERT_FLOAT_EQ(OE::Input::GetAxis(ScriptString::NewUtf8("Vertical")), -0.6f);
    // At a standstill braking turns into reversing, so the brake of 0.6 gives 50 × 0.6 = 30
    // backwards on each rear wheel.
    car->speedKmh = 0;
    racer->FixedUpdate();
    EXPECT_TRUE(car->reversing);
    ExpectTorques(0, -30, 0, 0, "down-axis input of -0.6 is brake 0.6");

    GameObject* host = Node(Racing::RaceNames::RaceManagerObjectName);
    auto* race = AddScript<Racing::RaceManager>(host);
    AddScript<Racing::RacerRegister>(body);
    // The first start found no manager. Starting again, with the manager and the register now in
    // place, repeats the lookup.
    racer->Start();
    ASSERT_EQ(racer->raceManager, race);
    race->racing = false;
    racer->FixedUpdate();
    // The handbrake adds 100 at the rear and leaves the motor torque from the call before, so -30
    // is still there although the stick no longer counts.
    ExpectTorques(0, -30, 0, 100, "before the start: handbrake, throttle and brake 0");
    EXPECT_EQ(car->lastThrottle, 0.0f);
}

TEST_F(SampleCarOnWheelColliders, ACarOnItsSideIsSetUprightOnceItHasLainThereLongerThanTheDelay)
{
    Build({0, 0.6f, 0});
    auto* racer = AddScript<Racing::BasicRacer>(body);
    // 80° is the limit itself and does not count as lying over, so its timer stays at 0; at 90°
    // the time adds up.
    for (float z : {80.0f, 90.0f})
    {
        Pose()->set_position({0, 1, 0});
        Pose()->set_localEulerAngles({0, 30, z});
        // Any motion will do; it shows that setting the car upright also stops it.
        BodyOf(body)->SetVelocity({1, 2, 3});
        racer->upsideDownTime = 0;
        // Four frames of half a second bring the timer to 2.0 s, not past the delay. The fifth
        // goes past it, rights the car and sets the timer back to 0.
        for (int frame = 0; frame < 4; ++frame)
        {
            Frame(0.5f);
            racer->Update();
        }
        EXPECT_NEAR(racer->upsideDownTime, z == 80 ? 0.0f : 2.0f, 0.05f) << z << "°: not yet past the delay";
        Frame(0.5f);
        racer->Update();
        if (z == 80)
        {
            EXPECT_NEAR(Pose()->get_localEulerAngles().z, 80.0f, 1e-3f) << "80° exactly is not lying over";
            continue;
        }
        EXPECT_EQ(racer->upsideDownTime, 0.0f);
        // The car is moved by 0.5 in x and 0.3 in height from (0, 1, 0). The shift follows the
        // world's axes: with a heading of 30°, one along the car's own axes would show in z as
        // well.
        RaceExpectNear(Pose()->get_position(), {0.5f, 1.3f, 0});
        RaceExpectNear(Pose()->get_upDirection(), {0, 1, 0});
        ExpectNear(BodyOf(body)->GetVelocity(), Vector3f(0, 0, 0));
    }
}

TEST_F(SampleCarOnWheelColliders, TheAntiRollBarPushesNothingWithBothWheelsInTheAir)
{
    // Started later, so the bar has both wheels before the first step runs it. At 5 m neither
    // wheel finds ground in five steps; both count as fully extended, and with no difference
    // between them there is no force to turn the body.
    Build({0, 5, 0}, false);
    auto* bar = AddScript<Racing::BasicCarAntiRoll>(body);
    bar->leftWheel = (*car->wheels)[0];
    bar->rightWheel = (*car->wheels)[1];
    Steps(5);
    EXPECT_EQ(LoggedExceptions(), 0);
    ExpectNear(BodyOf(body)->GetAngularVelocity(), Vector3f(0, 0, 0));
}

TEST_F(SampleCarOnWheelColliders, TheAntiRollBarLiftsTheSideOfTheCompressedWheel)
{
    // The left front wheel reaches the ground, the right front one not.
    Build({0, 0.55f, 0}, false);
    // Raises the right wheel by 0.7 m to a height of 1.05 m. Its radius and travel reach 0.55 m
    // down, so it stays in the air, while the left wheel at 0.35 m just touches the ground.
    wheels[1]->GetGameObject().GetTransform()->SetLocalPosition({0.9f, 0.5f, 1.4f});
    auto* bar = AddScript<Racing::BasicCarAntiRoll>(body);
    bar->leftWheel = (*car->wheels)[0];
    bar->rightWheel = (*car->wheels)[1];
    Steps(3);
    OE::WheelHit hit;
    // Checks the set-up itself: without one wheel down and one up the comparison below would mean
    // nothing.
    ASSERT_TRUE(bar->leftWheel->GetGroundHit(hit));
    ASSERT_FALSE(bar->rightWheel->GetGroundHit(hit));
    const float rollWithBar = BodyOf(body)->GetAngularVelocity().z;
    // The same three steps run again without the bar. One grounded wheel already rolls the body,
    // so the bar's share shows as a difference from this run and not in the sign alone.
    bar->antiRoll = 0;
    // Pose and both velocities go back to their starting values, so that the bar's stiffness is
    // what differs between the two runs.
    Pose()->set_position({0, 0.55f, 0});
    Pose()->set_rotation(OE::Quaternion::get_identityRotation());
    BodyOf(body)->SetVelocity({0, 0, 0});
    BodyOf(body)->SetAngularVelocity({0, 0, 0});
    Steps(3);
    // Pushed up on the left (−x) side, the body turns clockwise seen from behind: −z.
    EXPECT_LT(rollWithBar, BodyOf(body)->GetAngularVelocity().z);
}

TEST_F(SampleCarOnWheelColliders, TheVisibleWheelSitsOnTheGroundOrAtFullTravelAndSpinsWithTheRpm)
{
    Build({0, 0.6f, 0}, false);
    // A node outside the car, so its position has to come from the script and not from a parent
    // that moves.
    GameObject* model = Node("Wheel model");
    auto* visible = AddScript<Racing::BasicCarWheel>(model);
    visible->wheel = (*car->wheels)[2];
    OE::Transform* shown = Script<OE::GameObject>(model)->get_transform();
    Step();
    // One turn a second. The axle speed is in radians per second, so the spin grows by 360° times
    // the frame's length.
    wheels[2]->GetWheelShape()->setAxleSpeed(2.0f * 3.14159265f);  // 60 rpm
    Frame(0.5f);
    visible->Update();
    const OE::Vector3 centre = visible->wheel->get_transform()->get_position();
    RaceExpectNear(shown->get_position(), {centre.x, kSampleWheelRadius, centre.z});
    const float spun = visible->spin;
    // Compared with the engine's own frame length and not with the 0.5 passed in, so the check
    // holds for whatever length the clock reports.
    EXPECT_NEAR(spun, 360.0f * OE::Time::get_deltaTime(), 1e-3f) << "a revolution a second";

    // Lifted out of reach of the ground: the model then hangs at full travel, 0.2 m below the
    // collider's centre.
    Pose()->set_position({0, 3, 0});
    Pose()->set_rotation(OE::Quaternion::get_identityRotation());
    Frame(0.5f);
    visible->Update();
    RaceExpectNear(shown->get_position(), visible->wheel->get_transform()->get_position() - OE::Vector3(0, 0.2f, 0));
    // The angle kept from the first Update is the one shown after the second: the wheel is turned
    // by the angle reached so far, and this frame's share is added afterwards.
    const OE::Quaternion turned = OE::Quaternion::FromEulerDegrees(spun, 0, 0);
    RaceExpectNear(shown->get_rotation() * OE::Vector3(0, 1, 0), turned * OE::Vector3(0, 1, 0));
}

TEST_F(SampleCarOnWheelColliders, TheEngineSoundsPitchRisesHalfAPerUpshiftSpeedInHundredths)
{
    Build({0, 0.6f, 0});
    auto* sound = AddScript<Racing::BasicCarSound>(body);
    {
        ConsoleCapture console;
        // Without a clip Start logs a note and makes no source, and Update must cope with that.
        // The capture's block ends before the second Start.
        sound->Start();
        EXPECT_NE(console.Text().find("The sample car \"Sample\" has no engine clip: it runs silent"),
                  std::string::npos)
            << console.Text();
    }
    EXPECT_EQ(sound->engineSource, nullptr);
    sound->Update();  // silent, and no error

    auto* clip = CreateSceneObject<AudioClip>(ClassIDs::AudioClip);
    clip->SetName("Engine");
    sound->engineClip = Script<OE::AudioClip>(clip);
    // Start is called again now that there is a clip. It makes a child of the car, named "Sound "
    // and the clip's name, with a looping source on it.
    sound->Start();
    ASSERT_NE(sound->engineSource, nullptr);
    OE::Transform* holder = sound->engineSource->get_transform();
    EXPECT_EQ(ScriptStringToUtf8(holder->get_name()), "Sound Engine");
    EXPECT_EQ(holder->get_parent(), Pose());
    EXPECT_TRUE(sound->engineSource->get_loop());
    struct Case {
        float rpm, pitch;
    };
    // The pitch is 0.7 plus half the engine speed over 3000, without its sign, rounded to
    // hundredths: 1005 rpm give 0.8675, which becomes 0.87. 750 rpm give 0.825, halfway between
    // two steps, and that comes out as 0.82.
    const Case cases[] = {{0, 0.7f}, {3000, 1.2f}, {-3000, 1.2f}, {1005, 0.87f}, {750, 0.82f}};
    for (const Case& c : cases)
    {
        car->engineRpm = c.rpm;
        sound->Update();
        EXPECT_FLOAT_EQ(sound->engineSource->get_pitch(), c.pitch) << c.rpm << " rpm";
    }
}

TEST_F(SampleCarOnWheelColliders, TheSpeedFeederSendsKilometresPerHourToTheRaceDisplay)
{
    Build({0, 0.6f, 0}, false);
    auto* feeder = AddScript<Racing::RaceSpeedFeeder>(body);
    // No object of the race manager's name exists yet, so the display stays null and the Update
    // after it has nothing to send.
    feeder->Start();
    feeder->Update();  // no race manager: nothing to feed, no error
    EXPECT_EQ(feeder->display, nullptr);

    GameObject* host = Node(Racing::RaceNames::RaceManagerObjectName);
    // The display is found on the object with the race manager's name; no RaceManager script is
    // needed there. Start has to run again to find it.
    auto* display = AddScript<Racing::PlayerStandingTracker>(host);
    feeder->Start();
    ASSERT_EQ(feeder->display, display);
    // 25 m/s times 3.6 is the 90 km/h expected on the display.
    BodyOf(body)->SetVelocity({0, 0, 25});
    feeder->Update();
    EXPECT_FLOAT_EQ(display->GetDisplayValue(), 90.0f);
}
