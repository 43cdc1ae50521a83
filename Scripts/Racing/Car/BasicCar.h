#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/WheelCollider.h"
#include "Scripts/Racing/Car/BasicCarWheelSettings.h"

namespace Racing {

// A small sample car on the engine's wheel colliders: wheel set-up, an
// automatic choice among six gears, motor and brake torques, steering, and
// the engine speed and road speed it reads back. Wheels 0 and 1 are the
// front (steered) pair, 2 and 3 the rear.
//
// Releasing the throttle keeps the motor torque of the last positive
// throttle; braking at 0.2 km/h or less reverses (motor torque −50 × brake)
// until a positive throttle. Fewer than four wheels fail Drive, ReleaseBrakes
// and SetupWheels with an index-out-of-range error, a missing rigid body or
// wheel with a null-reference error (logged; the frame goes on).
class BasicCar : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr int32_t kWheelCount = 4;
    static constexpr int32_t kGearCount = 6;
    // Torque per unit of brake input while reversing.
    static constexpr float kReverseTorque = -50.0f;
    // km/h at or below which the brake reverses.
    static constexpr float kReverseSpeed = 0.2f;

    BasicCar();

    Array<OrvaneEngine::WheelCollider*>* wheels = nullptr;
    bool frontDrive = false;
    bool rearDrive = true;
    // Degrees at full steering input.
    float maxSteerAngle = 25.0f;
    // Divided by the current gear's ratio.
    float motorTorque = 100.0f;
    float shiftUpRpm = 3000.0f;
    float shiftDownRpm = 1000.0f;
    // Per unit of brake input.
    int32_t frontBrakeTorque = 40;
    int32_t rearBrakeTorque = 60;
    int32_t handbrakeTorque = 100;
    // Falling, index 0 first.
    Array<float>* gearRatios = nullptr;
    OrvaneEngine::Vector3 centreOfMassOffset{0.0f, -0.3f, 0.0f};
    // Its local position replaces the offset at start when set.
    OrvaneEngine::Transform* centreOfMass = nullptr;
    BasicCarWheelSettings* wheelSettings = nullptr;

    float engineRpm = 0.0f;
    float speedKmh = 0.0f;
    int32_t gear = 0;
    float lastThrottle = 0.0f;
    bool reversing = false;

    void Start();
    // Engine speed and road speed read back, the wheel set-up applied again.
    void FixedUpdate();

    // Suspension, mass and tyres from wheelSettings on every wheel (the
    // front pair's tyres on wheels 0 and 1).
    void SetupWheels();
    void ChooseGear();
    void Drive(bool handbrake, float throttle, float brake);
    void ReleaseBrakes();
    // Degrees, on the front wheels.
    void Steer(float angle);

    int32_t get_gear() { return gear; }
    void set_gear(int32_t value) { gear = value; }
    float get_engineRpm() { return engineRpm; }
    float get_speedKmh() { return speedKmh; }
    float get_maxSteerAngle() { return maxSteerAngle; }
    void set_maxSteerAngle(float value) { maxSteerAngle = value; }

private:
    OrvaneEngine::WheelCollider* WheelAt(int32_t index);
    float GearRatio(int32_t index);
    // Motor torque on the driven wheels.
    void DriveWheels(float torque);
    void SetupWheel(int32_t index);
};

}  // namespace Racing
