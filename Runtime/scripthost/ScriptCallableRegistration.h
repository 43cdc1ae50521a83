#pragma once

#include "Runtime/scripthost/ScriptCallableRegistry.h"

// The list of script-callable functions the engine publishes. A binding source
// file lists each of its functions once, at namespace scope:
//
//   ScriptString* Object_get_name(ScriptObject* self) { ... }
//   ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Object::get_name", &Object_get_name);
//
// which defines a registration function that passes the name and the function
// to RegisterScriptCallable, and a static node that appends it to the list
// while the engine's static initialisers run. Nothing is registered until
// RegisterAllScriptCallables runs the list.
class ScriptCallableRegistration {
public:
    using RegisterFunction = void (*)();

    // Appends the node to the process-wide list; the node must live for the
    // life of the process (a namespace-scope static).
    explicit ScriptCallableRegistration(RegisterFunction registerFunction);
    ScriptCallableRegistration(const ScriptCallableRegistration&) = delete;
    ScriptCallableRegistration& operator=(const ScriptCallableRegistration&) = delete;

    // Calls every listed registration function in the order the nodes were
    // appended. Main thread, after static initialisation.
    static void RunAll();

private:
    RegisterFunction m_Register;
    ScriptCallableRegistration* m_Next = nullptr;
};

#define ORVANE_SCRIPT_CALLABLE(name, function) ORVANE_SCRIPT_CALLABLE_NUMBERED(name, function, __COUNTER__)
#define ORVANE_SCRIPT_CALLABLE_NUMBERED(name, function, number) \
    ORVANE_SCRIPT_CALLABLE_DEFINE(name, function, number)
#define ORVANE_SCRIPT_CALLABLE_DEFINE(name, function, number)                                        \
    static void RegisterScriptCallable_##number()                                                   \
    {                                                                                               \
        RegisterScriptCallable(name, reinterpret_cast<ScriptCallableFunction>(function));           \
    }                                                                                               \
    static ScriptCallableRegistration s_ScriptCallableRegistration_##number(&RegisterScriptCallable_##number)
