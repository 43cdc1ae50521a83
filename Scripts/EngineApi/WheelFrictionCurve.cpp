/*
 * Registers the struct's five floats, in their declared order, and its five setters with script
 * reflection, so both lists must stay in step.
 */
#include "Scripts/EngineApi/WheelFrictionCurve.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_STRUCT(OrvaneEngine::WheelFrictionCurve, FIELD(m_ExtremumSlip), FIELD(m_ExtremumValue),
                     FIELD(m_AsymptoteSlip), FIELD(m_AsymptoteValue), FIELD(m_StiffnessFactor),
                     METHOD(set_extremumSlip), METHOD(set_extremumValue), METHOD(set_asymptoteSlip),
                     METHOD(set_asymptoteValue), METHOD(set_stiffnessFactor));
