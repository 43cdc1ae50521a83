/*
 * Registers the car array and the inherited Awake and OnDestroy for reflection.
 */
#include "Scripts/FrontEnd/CarCatalogue.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(FrontEnd::CarCatalogue, OrvaneEngine::ScriptBehaviour, FIELD(cars), METHOD(Awake),
                    METHOD(OnDestroy));
