#pragma once

// The script-callable engine functions: the native functions the script API
// reaches the engine through, each published under the name
// "<full script class name>::<method name>" without a parameter list, e.g.
// "OrvaneEngine.Object::Destroy" or "OrvaneEngine.Transform::INTERNAL_get_position".
//
// The registry is filled once on the main thread before the script runtime
// starts (RegisterScriptCallablesWithModules) and only read afterwards; its
// addresses stay valid for the life of the process. This header depends on
// nothing of the engine, so the script API can include it.

// A registered function, stored untyped; callers cast it back to its own
// signature (see ScriptCallable).
using ScriptCallableFunction = void (*)();

// Enters the pair; a name already present gets the new function. `name` is
// NUL-terminated UTF-8 and copied.
void RegisterScriptCallable(const char* name, ScriptCallableFunction function);

// Runs the registration function of every script-callable function the
// binding source files list (ORVANE_SCRIPT_CALLABLE), in link order.
void RegisterAllScriptCallables();

// RegisterAllScriptCallables, then the script-binding callback of every
// engine module.
void RegisterScriptCallablesWithModules();

// The function for a lookup name: the registered name followed by its
// parameter list, e.g. "OrvaneEngine.Object::get_name()". An exact match
// first; else the part before the first "("; null when neither is
// registered. A null name gives null.
ScriptCallableFunction ResolveScriptCallable(const char* lookupName);
