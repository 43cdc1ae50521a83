#include "Scripts/UIToolkit/Controls/Localization.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Pelk::Localization, ScriptObject, METHOD(Get));
