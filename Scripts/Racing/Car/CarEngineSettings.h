#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"

namespace Racing {

// The drivetrain's tuning: engine speeds and torque curve, gearbox and
// differential. Engine speeds in rpm, torques in N·m, power in kW.
class CarEngineSettings : public ScriptObject {
public:
    CarEngineSettings();

    float minRPM = 1000.0f;
    // The rev limit.
    float maxRPM = 8000.0f;
    // The automatic gearbox shifts down at or below this, up at or above shiftUpRPM.
    float shiftDownRPM = 4000.0f;
    float shiftUpRPM = 7000.0f;
    // Seconds spent in neutral during a shift.
    float shiftTime = 0.15f;
    float maxTorque = 350.0f;
    float maxTorqueRPM = 4000.0f;
    float maxPower = 220.0f;
    float maxPowerRPM = 6500.0f;
    float engineInertia = 0.5f;
    float engineBaseFriction = 25.0f;
    // N·m per rpm.
    float engineRPMFriction = 0.04f;
    // Holds the engine speed once the car reaches speedLimit (km/h).
    bool speedLimiter = false;
    float speedLimit = 100.0f;
    // 0 reverse (negative), 1 neutral (0), then the forward gears from first.
    Array<float>* gearRatios = nullptr;
    float finalDriveRatio = 5.74f;
    bool automatic = true;
    // N·m per rad/s of difference between a driven wheel and their mean.
    float differentialLockCoefficient = 10.0f;
};

}  // namespace Racing
