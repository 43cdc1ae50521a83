// orvane-test: game-scripts
// A whole car driving on flat ground: a body with a rigid body and a box
// collider, four wheels with models, the set-up, the engine and a controller.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Racing/CarTestSupport.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Scripts/Racing/Car/C2CarController.h"

namespace DriveTests {

// Finds the car's parts at start; the test drives it by hand.
class Driver : public Racing::C2CarController {
public:
    void Start() { FindComponents(); }
};

}  // namespace DriveTests

ORVANE_SCRIPT_CLASS(DriveTests::Driver, Racing::C2CarController, METHOD(Start));

namespace {

class CarDriveTest : public CarScene {
protected:
    // A started car at rest on the ground, seeded, with its driver. All four
    // wheels drive: the default rear drive spins its tyres at full throttle
    // in the low gears and would not keep a straight line for ten seconds.
    void StartCar(uint32_t seed = 11)
    {
        EngineRandomGenerator().Seed(seed);
        car = BuildCar("Car", {0, 0.62f, 0});
        car.setup->driveType = 2;
        driver = AddScript<DriveTests::Driver>(car.body);
        driver->set_enabled(false);
        Step();
        driver->Start();
        // Settle on the springs.
        Drive(1.0f);
    }

    // Runs the driver's step and a physics step for `seconds`, checking that
    // no wheel or engine value turns NaN; `each` runs after every step.
    void Drive(float seconds, const std::function<void()>& each = {})
    {
        const int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i)
        {
            driver->DriveStep();
            Step();
            ExpectFinite();
            if (each)
                each();
        }
    }

    void ExpectFinite()
    {
        const Racing::CarEngine* e = car.engine;
        for (float value : {e->rpm, e->speedKmh, e->engineAngularVelocity, e->averageSlipRatio, e->boost,
                            e->differentialTorque, e->heldRpm})
            ASSERT_TRUE(std::isfinite(value));
        for (const Racing::CarWheel* w : car.wheels)
            for (float value : {w->angularVelocity, w->slipRatio, w->slipAngle, w->slipVelocity, w->compression,
                                w->normalForce, w->driveTorque, w->roadForce.x, w->roadForce.y, w->roadForce.z,
                                w->suspensionForce.y, w->rotation})
                ASSERT_TRUE(std::isfinite(value));
    }

    Vector3f Velocity() { return BodyOf(car.body)->GetVelocity(); }

    // Road speed in m/s at `rpm` in `gear`: the engine turns at the gear's
    // overall ratio times the driven share (0.8) of the wheels' spin.
    float RoadSpeedAt(float rpm, int gear)
    {
        const Racing::CarEngineSettings* s = car.setup->engineSettings;
        const float ratio = (*s->gearRatios)[static_cast<uintptr_t>(gear)] * s->finalDriveRatio;
        return rpm / (9.549296f * 0.8f * ratio) * car.setup->axles->rearRadius;
    }

    Car car;
    DriveTests::Driver* driver = nullptr;
};

}  // namespace

TEST_F(CarDriveTest, FullThrottleShiftsUpInOrderAtTheShiftPointAndReachesItsSpeedBand)
{
    StartCar();
    struct Shift {
        int from;
        int to;
        float rpm;
    };
    std::vector<Shift> shifts;
    bool wasShifting = false;
    int gear = car.engine->gear;
    driver->throttlePressed = true;
    Drive(10.0f, [&] {
        Racing::CarEngine* e = car.engine;
        if (e->shifting && !wasShifting)
            shifts.push_back({gear, e->targetGear, e->rpm});
        wasShifting = e->shifting;
        if (!e->shifting)
            gear = e->gear;
    });

    ASSERT_GE(shifts.size(), 2u);
    for (size_t i = 0; i < shifts.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(shifts[i].from, static_cast<int>(i) + 2);
        EXPECT_EQ(shifts[i].to, shifts[i].from + 1) << "upshifts only";
        EXPECT_GE(shifts[i].rpm, 7000.0f);
    }
    const int finalGear = car.engine->gear;
    EXPECT_EQ(finalGear, static_cast<int>(shifts.size()) + 2);

    // Without a downshift the engine stayed above the downshift point, and
    // the rev limit caps the wheels: between the two road speeds of the final
    // gear, less what the tyres slip. Nor can the engine's peak power have
    // given the car more energy than it had in the time.
    const float speed = Magnitude(Velocity());
    const float powerBound = std::sqrt(2.0f * 220000.0f * 10.0f / 1500.0f);
    EXPECT_GT(speed, 0.8f * RoadSpeedAt(4000, finalGear));
    EXPECT_LT(speed, std::min(RoadSpeedAt(8000, finalGear), powerBound));
    EXPECT_GT(Velocity().z, 0.9f * speed) << "straight ahead";
}

TEST_F(CarDriveTest, FullLockAtSpeedTurnsTheWayItIsSteered)
{
    for (float lock : {1.0f, -1.0f})
    {
        SCOPED_TRACE(lock);
        StartCar();
        BodyOf(car.body)->SetVelocity({0, 0, 15});
        for (Racing::CarWheel* wheel : car.wheels)
            wheel->angularVelocity = 15 / wheel->radius;
        driver->targetSteer = lock;
        driver->smoothSteering = false;
        driver->throttlePressed = true;
        Drive(1.5f);
        const Vector3f forward = car.body->GetTransform()->TransformDirection(Vector3f(0, 0, 1));
        EXPECT_GT(forward.x * lock, 0.1f);
        EXPECT_GT(car.body->GetTransform()->GetPosition().x * lock, 0.5f);
        DestroyGameObject(car.body);
    }
}

TEST_F(CarDriveTest, TheSameSeedDrivesTheSameWay)
{
    std::vector<float> poses[2];
    for (std::vector<float>& pose : poses)
    {
        StartCar(5);
        driver->throttlePressed = true;
        driver->targetSteer = 0.3f;
        Drive(3.0f, [&] {
            const Vector3f p = BodyOf(car.body)->GetPosition();
            const Quaternionf q = BodyOf(car.body)->GetRotation();
            pose.insert(pose.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, car.engine->rpm});
        });
        DestroyGameObject(car.body);
    }
    ASSERT_EQ(poses[0].size(), poses[1].size());
    EXPECT_EQ(std::memcmp(poses[0].data(), poses[1].data(), poses[0].size() * sizeof(float)), 0);
}

TEST_F(CarDriveTest, AWheelWithoutBodyFailsEveryStepWhileTheCarDrivesOn)
{
    GameObject* loose = Node("Loose");
    loose->GetTransform()->SetLocalPosition({10, 0.4f, 0});
    Wheel(loose, "Orphan", {0, 0, 0});
    StartCar();
    LoggedExceptions() = 0;
    driver->throttlePressed = true;
    Drive(2.0f);
    EXPECT_EQ(LoggedExceptions(), 100);
    EXPECT_GT(Velocity().z, 3.0f);
}
