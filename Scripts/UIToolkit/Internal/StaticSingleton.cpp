/*
 * Registers the open generic definition that every StaticSingleton<T> names as its own.
 */
#include "Scripts/UIToolkit/Internal/StaticSingleton.h"

#include "ScriptRuntime/ScriptGenericClass.h"

ORVANE_SCRIPT_GENERIC_DEFINITION(Pelk::StaticSingletonDefinition);
