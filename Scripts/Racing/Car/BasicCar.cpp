/*
 * Runs a simple car whose caller supplies the input through Drive, Steer and ChooseGear.
 * FixedUpdate reads engine and road speed back from the wheels and the body, and the other methods
 * work on those stored values, so they see the state of the last physics step. Gear and reversing
 * are shared state: Drive picks the torque from the gear, and braking puts it back to 0. Torques
 * go straight to the wheel colliders and stay there until another call overwrites them.
 */
#include "Scripts/Racing/Car/BasicCar.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/JointSpring.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::WheelCollider;

// Each upshift at 3000 rpm lands well above the 1000 rpm downshift point.
constexpr float kBasicCarGearRatios[BasicCar::kGearCount] = {3.2f, 2.3f, 1.75f, 1.4f, 1.15f, 0.95f};
constexpr float kBasicCarKmhPerMetrePerSecond = 3.6f;

OrvaneEngine::Rigidbody* BasicCarBody(OrvaneEngine::Component* component)
{
    return Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(component->get_rigidbody()));
}

}  // namespace

// Each car gets its own ratio array and settings object. The wheel array starts empty, so it must
// be filled before Start sets up the wheels.
BasicCar::BasicCar()
    : wheels(Array<WheelCollider*>::New(0)),
      gearRatios(Array<float>::New(kGearCount)),
      wheelSettings(NewConstructed<BasicCarWheelSettings>())
{
    for (int32_t i = 0; i < kGearCount; ++i)
        (*gearRatios)[i] = kBasicCarGearRatios[i];
}

WheelCollider* BasicCar::WheelAt(int32_t index) { return Required(At(wheels, index)); }

float BasicCar::GearRatio(int32_t index) { return At(gearRatios, index); }

void BasicCar::Start()
{
    if (Exists(centreOfMass))
        centreOfMassOffset = centreOfMass->get_localPosition();
    BasicCarBody(this)->set_centerOfMass(centreOfMassOffset);
    SetupWheels();
}

void BasicCar::FixedUpdate()
{
    // The mean of the front wheels times the gear ratio: both at 400 rpm in gear 2 (1.75) give
    // 700. Wheels turning in opposite directions cancel out.
    engineRpm = std::fabs(WheelAt(0)->get_rpm() + WheelAt(1)->get_rpm()) * 0.5f * GearRatio(gear);
    speedKmh = BasicCarBody(this)->get_velocity().get_length() * kBasicCarKmhPerMetrePerSecond;
    // Applying the settings every step lets a change to wheelSettings reach the wheels while
    // driving.
    SetupWheels();
}

void BasicCar::SetupWheels()
{
    // At least four, so a short array raises an error instead of being set up in part; wheels
    // beyond the fourth get the rear tyres.
    const int32_t count = std::max(kWheelCount, CountOf(wheels));
    for (int32_t i = 0; i < count; ++i)
        SetupWheel(i);
}

void BasicCar::SetupWheel(int32_t index)
{
    WheelCollider* wheel = WheelAt(index);
    const BasicCarWheelSettings& settings = *Required(wheelSettings);
    // The spring is a local copy: only its stiffness and damping are changed, and it takes effect
    // when written back.
    OrvaneEngine::JointSpring spring = wheel->get_suspensionSpring();
    spring.spring = settings.suspensionSpring;
    spring.damper = settings.suspensionDamper;
    wheel->set_suspensionSpring(spring);
    wheel->set_suspensionDistance(settings.suspensionDistance);
    wheel->set_mass(settings.wheelMass);
    const bool front = index < 2;
    wheel->set_forwardFriction(front ? settings.frontForwardFriction : settings.rearForwardFriction);
    wheel->set_sidewaysFriction(front ? settings.frontSidewaysFriction : settings.rearSidewaysFriction);
}

void BasicCar::ChooseGear()
{
    const float wheelRpm = WheelAt(0)->get_rpm();
    const int32_t count = CountOf(gearRatios);
    // Takes the lowest gear that brings the engine under the upshift speed. At 1000 wheel rpm gear
    // 0 gives 3200 and gear 1 gives 2300, so gear 1 is chosen.
    if (engineRpm >= shiftUpRpm)
        for (int32_t i = 0; i < count; ++i)
            if (wheelRpm * GearRatio(i) < shiftUpRpm)
            {
                gear = i;
                break;
            }
    // Searches from the top for the highest gear that keeps the engine above the downshift speed:
    // at 500 wheel rpm gear 2 gives 875 and gear 1 gives 1150, so gear 1. With no match, as at
    // standstill, the gear stays.
    if (engineRpm <= shiftDownRpm)
        for (int32_t i = count - 1; i >= 0; --i)
            if (shiftDownRpm < wheelRpm * GearRatio(i))
            {
                gear = i;
                break;
            }
}

void BasicCar::DriveWheels(float torque)
{
    if (frontDrive)
        for (int32_t i = 0; i < 2; ++i)
            WheelAt(i)->set_motorTorque(torque);
    if (rearDrive)
        for (int32_t i = 2; i < kWheelCount; ++i)
            WheelAt(i)->set_motorTorque(torque);
}

void BasicCar::Drive(bool handbrake, float throttle, float brake)
{
    lastThrottle = throttle;
    if (throttle > 0.0f && !handbrake)
    {
        ReleaseBrakes();
        reversing = false;
        // Full throttle gives 100 / 3.2 = 31.25 in gear 0 and about 105 in gear 5.
        DriveWheels(motorTorque / GearRatio(gear) * throttle);
    }
    else if (handbrake)
        for (int32_t i = 2; i < kWheelCount; ++i)
            WheelAt(i)->set_brakeTorque(static_cast<float>(handbrakeTorque));
    // The brake is handled after the throttle, so with both pressed its torques are the last ones
    // written.
    if (brake == 0.0f)
        return;
    gear = 0;
    // Road speed has no sign, so the flag is needed: without it, reversing faster than 0.2 km/h
    // would count as driving and brake the car.
    if (speedKmh > kReverseSpeed && !reversing)
    {
        for (int32_t i = 0; i < kWheelCount; ++i)
        {
            WheelCollider* wheel = WheelAt(i);
            if (i < 2)
                wheel->set_motorTorque(0.0f);
            wheel->set_brakeTorque(static_cast<float>(i < 2 ? frontBrakeTorque : rearBrakeTorque) * brake);
        }
        return;
    }
    reversing = true;
    ReleaseBrakes();
    DriveWheels(kReverseTorque * brake);
}

void BasicCar::ReleaseBrakes()
{
    for (int32_t i = 0; i < kWheelCount; ++i)
        WheelAt(i)->set_brakeTorque(0.0f);
}

// The angle is applied as given; maxSteerAngle is not a limit here.
void BasicCar::Steer(float angle)
{
    for (int32_t i = 0; i < 2; ++i)
        WheelAt(i)->set_steerAngle(angle);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::BasicCar, OrvaneEngine::ScriptBehaviour, FIELD(wheels), FIELD(frontDrive),
                    FIELD(rearDrive), FIELD(maxSteerAngle), FIELD(motorTorque), FIELD(shiftUpRpm),
                    FIELD(shiftDownRpm), FIELD(frontBrakeTorque), FIELD(rearBrakeTorque), FIELD(handbrakeTorque),
                    FIELD(gearRatios), FIELD(centreOfMassOffset), FIELD(centreOfMass), FIELD(wheelSettings),
                    FIELD(engineRpm), FIELD(speedKmh), FIELD(gear), FIELD(lastThrottle), FIELD(reversing),
                    METHOD(Start), METHOD(FixedUpdate), METHOD(SetupWheels), METHOD(ChooseGear), METHOD(Drive),
                    METHOD(ReleaseBrakes), METHOD(Steer), METHOD(get_gear), METHOD(set_gear), METHOD(get_engineRpm),
                    METHOD(get_speedKmh), METHOD(get_maxSteerAngle), METHOD(set_maxSteerAngle));
