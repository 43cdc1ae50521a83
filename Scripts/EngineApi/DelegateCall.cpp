/*
 * Registers the argumentless DelegateCall<> as a script class based on CallBase, plus the open
 * generic definitions that DelegateCall<T...> and FixedArgumentCall<T> name when their
 * ScriptGenericClass asks for a closed class.
 */
#include "Scripts/EngineApi/DelegateCall.h"

#include "Scripts/EngineApi/FixedArgumentCall.h"

ORVANE_SCRIPT_DEFINE(OrvaneEngine::DelegateCall<>, "OrvaneEngine.DelegateCall",
                     &::ScriptReflection::ResolveBase<OrvaneEngine::CallBase>, ScriptClassShape::Class);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::DelegateCallDefinition<1>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::DelegateCallDefinition<2>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::DelegateCallDefinition<3>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::DelegateCallDefinition<4>);
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::FixedArgumentCallDefinition);
