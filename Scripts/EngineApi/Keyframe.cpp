/*
 * Registers the four floats as private fields, although the C++ struct leaves them public.
 */
#include "Scripts/EngineApi/Keyframe.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Keyframe, PRIVATE_FIELD(m_Time), PRIVATE_FIELD(m_Value), PRIVATE_FIELD(m_InSlope),
                     PRIVATE_FIELD(m_OutSlope));
