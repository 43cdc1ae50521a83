/*
 * Fills in the default gear ratios and describes the drivetrain tuning to the script reflection as
 * a serializable class.
 */
#include "Scripts/Racing/Car/CarEngineSettings.h"

#include <cstddef>

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

namespace {

// Each upshift at 7000 rpm lands above the 4000 rpm downshift point.
constexpr float kDefaultGearRatios[8] = {-3.5f, 0.0f, 3.6f, 2.2f, 1.6f, 1.25f, 1.0f, 0.82f};

}  // namespace

// Each settings object gets its own array, so changing one car's ratios leaves others alone. The
// tightest upshift is first to second: 7000 * 2.2 / 3.6 is about 4278 rpm, so it does not trigger
// a downshift at once.
CarEngineSettings::CarEngineSettings() : gearRatios(Array<float>::New(8))
{
    for (size_t i = 0; i < 8; ++i)
        (*gearRatios)[i] = kDefaultGearRatios[i];
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CarEngineSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(minRPM), FIELD(maxRPM), FIELD(shiftDownRPM), FIELD(shiftUpRPM), FIELD(shiftTime),
                    FIELD(maxTorque), FIELD(maxTorqueRPM), FIELD(maxPower), FIELD(maxPowerRPM), FIELD(engineInertia),
                    FIELD(engineBaseFriction), FIELD(engineRPMFriction), FIELD(speedLimiter), FIELD(speedLimit),
                    FIELD(gearRatios), FIELD(finalDriveRatio), FIELD(automatic), FIELD(differentialLockCoefficient));
