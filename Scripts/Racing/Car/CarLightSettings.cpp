#include "Scripts/Racing/Car/CarLightSettings.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::CarLightSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(headlightRenderers), FIELD(headlightLights), FIELD(brakeLightRenderers), FIELD(brakeLights),
                    FIELD(reverseLightRenderers), FIELD(reverseLights), FIELD(tailGlow), FIELD(headlightsOn));
