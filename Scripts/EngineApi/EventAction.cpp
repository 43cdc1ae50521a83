/*
 * Registers EventAction<> as a script class based on MulticastDelegate, and the open generic
 * definitions for one to four arguments, from which ScriptGenericClass obtains the closed delegate
 * classes.
 */
#include "Scripts/EngineApi/EventAction.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_DEFINE(OrvaneEngine::EventAction<>, "OrvaneEngine.EventAction",
                     &::ScriptReflection::ResolveBase<System::MulticastDelegate>, ScriptClassShape::Class);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::EventActionDefinition<1>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::EventActionDefinition<2>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::EventActionDefinition<3>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::EventActionDefinition<4>);
