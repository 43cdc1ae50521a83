#include "Scripts/FrontEnd/TouchTiltInput.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::TouchTiltInput, OrvaneEngine::ScriptBehaviour, FIELD(steer), FIELD(throttle),
                    FIELD(brake), METHOD(Awake), METHOD(OnDestroy));
