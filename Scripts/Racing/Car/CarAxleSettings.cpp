/*
 * Describes the axle tuning to the script reflection as a serializable class. The field list names
 * the same twenty members the header declares, so a member added or renamed there has to be
 * matched here.
 */
#include "Scripts/Racing/Car/CarAxleSettings.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::CarAxleSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(frontBrakeTorque), FIELD(rearBrakeTorque), FIELD(handbrakeTorque), FIELD(maxSteeringAngle),
                    FIELD(frontGrip), FIELD(frontSideGrip), FIELD(rearGrip), FIELD(rearSideGrip), FIELD(frontRadius),
                    FIELD(rearRadius), FIELD(wheelInertia), FIELD(frictionTorque), FIELD(massFraction),
                    FIELD(suspensionTravel), FIELD(damping), FIELD(springStepRate), FIELD(bodyModel),
                    FIELD(bodyHeight), FIELD(blurSpeed), FIELD(showForceLines));
