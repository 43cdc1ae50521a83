// orvane-test: game-scripts
// The drivetrain: the torque curve, the idle floor and limiter flutter, the
// rev cap on the wheels, shifts and the automatic gearbox, and a gear outside
// the ratios.
#include <gtest/gtest.h>

#include "Racing/CarTestSupport.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Scripts/Racing/Car/CarEngine.h"

using Racing::CarEngine;

namespace {

// Checks the drivetrain by writing the engine's fields and the driven wheels' spin, calling
// FixedUpdate by hand and reading the result. StartedCar comes first in every test, because it
// fills the car that SpinDrivenWheels and the assertions read. Calling FixedUpdate directly leaves
// out the physics step, so the wheels keep the spin the test gave them until the engine reads it.
// Gears are indices: 0 reverse, 1 neutral, 2 first, 3 second.
class CarEngineTest : public CarScene {
protected:
    // A car at rest on the ground, started, with a fixed random seed.
    CarEngine* StartedCar()
    {
        EngineRandomGenerator().Seed(7);
        car = BuildCar("Car", {0, 0.62f, 0});
        Step();
        EXPECT_EQ(car.engine->setup, car.setup);
        return car.engine;
    }

    // Every driven wheel spinning at `spin`.
    void SpinDrivenWheels(float spin)
    {
        for (Racing::CarWheel* wheel : car.wheels)
            if (wheel->driven)
                wheel->angularVelocity = spin;
    }

    Car car;
};

}  // namespace

TEST_F(CarEngineTest, TheTorqueCurvePassesThroughItsPeaksAndFallsPastTheRevLimit)
{
    CarEngine* engine = StartedCar();
    struct Case {
        float rpm;
        float torque;
    };
    for (const Case& c : {Case{4000, 350.0f}, Case{6500, 323.2f}, Case{2000, 262.5f}, Case{-1, 0.0f}})
    {
        SCOPED_TRACE(c.rpm);
        engine->rpm = c.rpm;
        EXPECT_NEAR(engine->CalcEngineMaxTorque(), c.torque, 0.05f);
    }
    // 8050 lies past the 8000 rpm limit, and raising maxRPM to 9000 brings the same rpm back under
    // it. Both calls read the same point of the curve, so their ratio shows the limiter's 0.7
    // alone.
    engine->rpm = 8050;
    const float limited = engine->CalcEngineMaxTorque();
    car.setup->engineSettings->maxRPM = 9000;
    EXPECT_NEAR(limited, 0.7f * engine->CalcEngineMaxTorque(), 1e-3f);
}

TEST_F(CarEngineTest, FullThrottleInFirstAtAStandstillHoldsTheLaunchFloor)
{
    CarEngine* engine = StartedCar();
    engine->throttle = 1;
    for (int i = 0; i < 20; ++i)
    {
        // Stopped again before each update, so that spin left by the last pass cannot lift the rpm
        // off the floor.
        SpinDrivenWheels(0);
        engine->FixedUpdate();
        ASSERT_EQ(engine->gear, 2);
        EXPECT_GE(engine->rpm, 4000.0f);
        EXPECT_LE(engine->rpm, 4249.0f);
    }
}

TEST_F(CarEngineTest, LimiterFlutterStartsTwoThousandBelowTheThrottlesBand)
{
    CarEngine* engine = StartedCar();
    car.setup->engineSettings->automatic = false;
    engine->gear = 3;
    engine->throttle = 0.5f;  // band at 6000 rpm, flutter from 4000
    // Engine rpm from the driven wheels' spin in second gear.
    const float rpmPerSpin = 2.2f * 5.74f * 0.8f * 9.549296f;
    struct Case {
        float rpm;
        bool flutters;
    };
    for (const Case& c : {Case{3900, false}, Case{4100, true}, Case{5000, true}})
    {
        SCOPED_TRACE(c.rpm);
        // One rad/s of wheel spin gives about 96.47 rpm here, so 4100 rpm needs about 42.5 rad/s.
        SpinDrivenWheels(c.rpm / rpmPerSpin);
        engine->FixedUpdate();
        const float added = engine->rpm - c.rpm;
        if (c.flutters)
        {
            EXPECT_GE(added, 19.9f);
            EXPECT_LT(added, 100.1f);
        }
        else
            EXPECT_NEAR(added, 0.0f, 0.1f);
    }
}

TEST_F(CarEngineTest, WheelSpinIsCappedAtTheRevLimit)
{
    CarEngine* engine = StartedCar();
    SpinDrivenWheels(300);
    engine->FixedUpdate();
    const float k = 5.74f * 3.6f * 7.957747f;
    for (Racing::CarWheel* wheel : car.wheels)
    {
        if (!wheel->driven)
            continue;
        EXPECT_FLOAT_EQ(wheel->angularVelocity * k, 8000.0f);
    }
    // Without these two checks the loop above would also pass if no wheel were driven and each one
    // was skipped.
    EXPECT_TRUE(car.wheels[2]->driven);
    EXPECT_FALSE(car.wheels[0]->driven);
}

TEST_F(CarEngineTest, AShiftHoldsNeutralForTheShiftTimeAndStartsNoSecondShift)
{
    CarEngine* engine = StartedCar();
    car.setup->engineSettings->automatic = false;
    engine->throttle = 1;
    engine->ShiftUp();
    ASSERT_TRUE(engine->shifting);
    EXPECT_EQ(engine->targetGear, 3);
    int steps = 0;
    while (engine->shifting && steps < 100)
    {
        engine->FixedUpdate();
        ++steps;
        if (!engine->shifting)
            break;
        EXPECT_EQ(engine->gear, 1);
        EXPECT_EQ(engine->gearNumber, 0);
        EXPECT_EQ(ScriptStringToUtf8(engine->gearText), CarEngine::kNeutralText);
        // A request in mid-shift has to leave the target at 3 and must not lengthen the shift.
        engine->ShiftUp();
        EXPECT_EQ(engine->targetGear, 3);
    }
    // 0.15 s at 0.02 s a step.
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(engine->gear, 3);
}

TEST_F(CarEngineTest, BrakingAtAStandstillInFirstSelectsReverse)
{
    CarEngine* engine = StartedCar();
    engine->brake = 1;
    engine->FixedUpdate();
    EXPECT_TRUE(engine->shifting);
    EXPECT_EQ(engine->targetGear, 0);
    // Starts at 1 because the update that began the shift already counts towards its 0.15 s.
    int steps = 1;
    while (engine->shifting && steps < 100)
    {
        engine->FixedUpdate();
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(engine->gear, 0);
    // Still braking at a standstill, the next step toggles back toward first.
    engine->FixedUpdate();
    EXPECT_EQ(engine->targetGear, 2);
}

TEST_F(CarEngineTest, AGearOutsideTheRatiosRaisesAnIndexError)
{
    CarEngine* engine = StartedCar();
    // The ratios have eight entries, 0 to 7, so 8 is the first index outside them.
    engine->gear = 8;
    EXPECT_EQ(RaisedBy([&] { engine->FixedUpdate(); }),
              "System.IndexOutOfRangeException:Index was outside the bounds of the array.");
    engine->gear = 8;
    LoggedExceptions() = 0;
    // Through the player loop the exception is caught and logged instead of reaching the test,
    // hence the count.
    Step();
    EXPECT_EQ(LoggedExceptions(), 1);
}
