/*
 * Registers the Resolution struct with script reflection, listing its three fields and the
 * accessors that read and write them.
 */
#include "Scripts/EngineApi/Resolution.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Resolution, FIELD(width), FIELD(height), FIELD(refreshRate), METHOD(get_width),
                     METHOD(set_width), METHOD(get_height), METHOD(set_height), METHOD(get_refreshRate),
                     METHOD(set_refreshRate));
