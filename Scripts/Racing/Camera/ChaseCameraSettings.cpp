/*
 * Registers the chase camera's settings structs with the script reflection, field by field, so a
 * field renamed in the header has to be renamed here too.
 */
#include "Scripts/Racing/Camera/ChaseCameraSettings.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(Racing::ChaseFollowSettings, FIELD(distance), FIELD(height), FIELD(heightDamping),
                     FIELD(rotationDamping), FIELD(yawOffset));
ORVANE_SCRIPT_STRUCT(Racing::ChaseShakeSettings, FIELD(startShake), FIELD(startShakeAmount), FIELD(startShakeTime),
                     FIELD(speedShake), FIELD(maxShake), FIELD(shakeMinSpeed), FIELD(shakeSpeedRange));
ORVANE_SCRIPT_STRUCT(Racing::ChaseFovSettings, FIELD(enabled), FIELD(minSpeed), FIELD(speedRange), FIELD(minFov),
                     FIELD(maxFov), FIELD(curve));
ORVANE_SCRIPT_STRUCT(Racing::ChaseModePreset, FIELD(yawOffset), FIELD(height), FIELD(distance));
// Its four fields are ChaseModePreset values, the struct registered just above.
ORVANE_SCRIPT_STRUCT(Racing::ChaseModePresets, FIELD(first), FIELD(second), FIELD(third), FIELD(fourth));
