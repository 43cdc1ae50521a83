#include "Scripts/FrontEnd/RaceSceneController.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::RaceSceneController, OrvaneEngine::ScriptBehaviour, FIELD(raceRoot), FIELD(mode),
                    METHOD(Awake), METHOD(Start), METHOD(OnDestroy));
