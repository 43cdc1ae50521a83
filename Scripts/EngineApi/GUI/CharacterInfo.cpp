/*
 * Registers the glyph record's fields with script reflection, in their declaration order.
 */
#include "Scripts/EngineApi/GUI/CharacterInfo.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::CharacterInfo, FIELD(index), FIELD(uv), FIELD(vert), FIELD(width), FIELD(size),
                     FIELD(style), FIELD(flipped));
