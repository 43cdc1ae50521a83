// orvane-test: game-scripts
// The car set-up: what it copies into the wheels, the body's mass and
// inertia, downforce and drag; the sway bar and the traction aid.
#include <gtest/gtest.h>

#include <functional>

#include "Racing/CarTestSupport.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/SwayBar.h"
#include "Scripts/Racing/Car/TractionHelper.h"

using Racing::CarSetup;
using Racing::CarWheel;

namespace {

// Checks what the set-up copies into the wheels and the body, and how the sway bar and the
// traction aid act on the wheels. Every test starts with Car, which fills the body and the wheels
// that the other members use. Gravity is off, so a velocity change over one step comes from the
// forces under test. The scripts are mostly called by hand; Steps is used where the player loop
// itself has to run them.
class CarSetupTest : public CarScene {
protected:
    // A weightless-looking car: a body without gravity, four wheels, a set-up
    // holding them.
    CarSetup* Car(Vector3f position = {0, 0.65f, 0})
    {
        car = Body("Car", position, 1500);
        BodyOf(car)->SetUseGravity(false);
        FourWheels(car, wheels);
        CarSetup* setup = AddScript<CarSetup>(car);
        setup->wheels = Array<CarWheel*>::New(4);
        for (int i = 0; i < 4; ++i)
            (*setup->wheels)[static_cast<uintptr_t>(i)] = wheels[i];
        return setup;
    }

    // The body's velocity change over one simulation step, times its mass:
    // the force applied to it during the step.
    Vector3f ForceOverOneStep(Vector3f velocity, const std::function<void()>& apply)
    {
        Rigidbody* body = BodyOf(car);
        // A sleeping body might not be simulated, which would read as no force at all.
        body->WakeUp();
        // The velocity goes in before the forces are applied, because downforce and drag are
        // worked out from it.
        body->SetVelocity(velocity);
        apply();
        // Steps the simulation alone. The fixture's Step would also run the scripts' FixedUpdate,
        // and the set-up could then add its forces a second time.
        physics->FixedStep();
        // Force is mass times velocity change over time. At 1500 kg, 900 N changes the velocity by
        // just 0.012 m/s in 0.02 s.
        return (body->GetVelocity() - velocity) * (body->GetMass() / kStep);
    }

    GameObject* car = nullptr;
    CarWheel* wheels[4] = {};
};

}  // namespace

TEST_F(CarSetupTest, AxleSettingsReachTheWheelsByAxleAndDriveType)
{
    CarSetup* setup = Car();
    CarWheel* spare = Wheel(car, "Spare", {0, -0.2f, 0});
    // Axle 2 is neither front nor rear. Its brake torque, grip and radius get values of their own,
    // so that overwriting them would show.
    spare->axle = 2;
    spare->brakeFrictionTorque = 123;
    spare->grip = 0.7f;
    spare->radius = 0.5f;
    setup->wheels = Array<CarWheel*>::New(5);
    for (int i = 0; i < 4; ++i)
        (*setup->wheels)[static_cast<uintptr_t>(i)] = wheels[i];
    (*setup->wheels)[4] = spare;

    struct Case {
        int driveType;
        bool frontDriven;
        bool rearDriven;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}})
    {
        SCOPED_TRACE(c.driveType);
        // Cleared before each case, so that a wheel driven in the last case does not count as
        // driven in this one.
        for (CarWheel* wheel : wheels)
            wheel->driven = false;
        setup->driveType = c.driveType;
        setup->ApplySetup();
        EXPECT_EQ(wheels[0]->driven, c.frontDriven);
        EXPECT_EQ(wheels[1]->driven, c.frontDriven);
        EXPECT_EQ(wheels[2]->driven, c.rearDriven);
        EXPECT_EQ(wheels[3]->driven, c.rearDriven);
        EXPECT_FALSE(spare->driven);
    }
    EXPECT_EQ(wheels[0]->handbrakeFrictionTorque, 1000.0f);
    EXPECT_EQ(wheels[2]->handbrakeFrictionTorque, 10000.0f);
    EXPECT_EQ(wheels[0]->brakeFrictionTorque, 2000.0f);
    EXPECT_EQ(wheels[3]->brakeFrictionTorque, 3500.0f);
    EXPECT_EQ(wheels[1]->maxSteeringAngle, 30.0f);
    EXPECT_EQ(wheels[2]->maxSteeringAngle, 0.0f);
    EXPECT_EQ(wheels[2]->grip, 1.2f);
    EXPECT_EQ(wheels[0]->suspensionTravel, 0.1f);
    EXPECT_EQ(wheels[3]->inertia, 1.0f);
    // The axle-2 wheel takes only the settings common to every axle.
    EXPECT_EQ(spare->brakeFrictionTorque, 123.0f);
    EXPECT_EQ(spare->grip, 0.7f);
    EXPECT_EQ(spare->radius, 0.5f);
    EXPECT_EQ(spare->inertia, 1.0f);
    EXPECT_EQ(spare->springStepRate, 50.0f);
}

TEST_F(CarSetupTest, MassIsClampedAndTheInertiaIsScaledOnceWithLiveUpdate)
{
    CarSetup* setup = Car();
    // Read before the first step, while the tensor is still unscaled; every later check is a
    // multiple of it.
    const Vector3f base = BodyOf(car)->GetInertiaTensor();
    setup->liveUpdate = true;
    setup->aero->downforce = false;
    setup->aero->drag = false;
    // With live update the set-up is applied again on each step. Scaling the current tensor every
    // time would give 1.5 to the fifth power, about 7.6 times the base, instead of 1.5.
    Steps(5);
    const Vector3f scaled = BodyOf(car)->GetInertiaTensor();
    EXPECT_FLOAT_EQ(scaled.x, base.x * 1.5f);
    EXPECT_FLOAT_EQ(scaled.y, base.y * 1.5f);
    EXPECT_FLOAT_EQ(scaled.z, base.z * 1.5f);

    // Below the minimum: the field itself is raised to 0.01, and the tensor is again scaled from
    // the base, not from the 1.5 of before.
    setup->inertiaFactor = 0.001f;
    setup->ApplySetup();
    EXPECT_EQ(setup->inertiaFactor, 0.01f);
    EXPECT_FLOAT_EQ(BodyOf(car)->GetInertiaTensor().x, base.x * 0.01f);

    setup->mass = 0.2f;
    setup->ApplySetup();
    EXPECT_EQ(setup->mass, 0.5f);
    EXPECT_EQ(BodyOf(car)->GetMass(), 0.5f);
}

TEST_F(CarSetupTest, DownforceAndDragFollowTheSpeedAlongTheCarsAxes)
{
    CarSetup* setup = Car();
    // Lets the set-up start and run once in the player loop, so that the measured step holds no
    // first-time work.
    Steps(1);
    setup->aero->drag = false;
    const Vector3f down = ForceOverOneStep({0, 0, 30}, [&] { setup->ApplySetup(); });
    // The expected 900 N is the square of the 30 m/s forward speed. Drag is off, so nothing may
    // act along z.
    EXPECT_NEAR(down.y, -900.0f, 1.0f);
    EXPECT_NEAR(down.z, 0.0f, 1.0f);

    // Turned a quarter about y, the car's z axis is the world's x axis.
    const Quaternionf quarter(0, 0.70710678f, 0, 0.70710678f);
    // Both the transform and the body are turned, so that the script and the simulation agree on
    // the heading.
    car->GetTransform()->SetRotation(quarter);
    BodyOf(car)->SetRotation(quarter);
    setup->aero->drag = true;
    setup->aero->downforce = false;
    // Motion along the world's x is now straight ahead for the car. Drag taken along the world's
    // axes would treat it as sideways motion.
    const Vector3f drag = ForceOverOneStep({20, 0, 0}, [&] { setup->ApplySetup(); });
    EXPECT_NEAR(drag.x, -40.0f, 0.5f);
    EXPECT_NEAR(drag.y, 0.0f, 0.5f);
}

TEST_F(CarSetupTest, TheSwayBarPushesTheWheelsApartByTheirCompressionDifference)
{
    Car();
    auto* bar = AddScript<Racing::SwayBar>(car);
    bar->wheelA = wheels[0];
    bar->wheelB = wheels[1];
    // A difference of 0.2 gives 1000 on the more compressed wheel and the opposite on the other,
    // or 5000 per unit of compression.
    wheels[0]->compression = 0.6f;
    wheels[1]->compression = 0.4f;
    bar->FixedUpdate();
    EXPECT_NEAR(wheels[0]->suspensionForceInput, 1000.0f, 1e-3f);
    EXPECT_NEAR(wheels[1]->suspensionForceInput, -1000.0f, 1e-3f);

    bar->set_enabled(false);
    // The difference is now 0.5, which an active bar would turn into 2500. FixedUpdate is called
    // by hand, so the script itself has to notice that it is disabled.
    wheels[0]->compression = 0.9f;
    bar->FixedUpdate();
    EXPECT_NEAR(wheels[0]->suspensionForceInput, 1000.0f, 1e-3f);
}

TEST_F(CarSetupTest, TheTractionAidTakesGripFromWheelsSteeringAgainstTheDrift)
{
    Car();
    auto* helper = AddScript<Racing::TractionHelper>(car);
    helper->wheels = Array<CarWheel*>::New(2);
    (*helper->wheels)[0] = wheels[0];
    (*helper->wheels)[1] = wheels[1];
    helper->Start();
    ASSERT_EQ(helper->grip, 1.0f);
    // Sliding to the left of the heading: a positive drift angle.
    BodyOf(car)->SetVelocity({-5, 0, 10});
    // With a positive drift angle the negative steering of the first wheel is the one against the
    // drift, so the second wheel has to keep its full grip.
    wheels[0]->steering = -0.5f;
    wheels[1]->steering = 0.5f;
    struct Case {
        float yawRate;
        float lowered;
    };
    // 5 and -5 lower the grip alike, so the size of the yaw rate counts and not its sign. At 20
    // the grip stops at 0 instead of turning negative.
    for (const Case& c : {Case{20, 0.0f}, Case{5, 0.5f}, Case{-5, 0.5f}})
    {
        SCOPED_TRACE(c.yawRate);
        BodyOf(car)->SetAngularVelocity({0, c.yawRate, 0});
        helper->FixedUpdate();
        EXPECT_GT(helper->driftAngle, 0.0f);
        EXPECT_EQ(helper->yawRate, c.yawRate);
        EXPECT_FLOAT_EQ(wheels[0]->currentGrip, c.lowered);
        EXPECT_EQ(wheels[1]->currentGrip, 1.0f);
    }
}

TEST_F(CarSetupTest, AMissingAxleRecordStopsTheSetupWithANullReference)
{
    CarSetup* setup = Car();
    // A missing record has to raise an exception; passing over it would leave the wheels with
    // their old settings unnoticed.
    setup->axles = nullptr;
    EXPECT_EQ(RaisedBy([&] { setup->ApplySetup(); }),
              "System.NullReferenceException:Object reference not set to an instance of an object");
}
