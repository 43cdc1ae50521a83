/*
 * Describes the exhaust flame settings to the script reflection as a serializable class.
 */
#include "Scripts/Racing/Car/CarEffectSettings.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::CarEffectSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(flame), FIELD(bigBackfireTime), FIELD(cooldownTime));
