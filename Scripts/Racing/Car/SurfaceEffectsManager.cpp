/*
 * Registers the surface table's two fields with the script reflection.
 */
#include "Scripts/Racing/Car/SurfaceEffectsManager.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::SurfaceEffectsManager, OrvaneEngine::ScriptBehaviour, FIELD(defaultSurface),
                    FIELD(surfaces));
