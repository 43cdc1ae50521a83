/*
 * Describes the aerodynamic settings to the script reflection as a serializable class with four
 * listed fields.
 */
#include "Scripts/Racing/Car/CarAeroSettings.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::CarAeroSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(downforce), FIELD(downforceCoefficient), FIELD(drag), FIELD(dragCoefficients));
