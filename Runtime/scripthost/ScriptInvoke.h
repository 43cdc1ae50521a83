#pragma once

class ScriptBehaviour;
class ScriptString;

// Calling a script component's method by name after a delay, once or
// repeatedly, through the delayed-call manager (fixed-step and update passes).
// When a call is due and the component still has its script object, its
// parameterless method of that name (static or instance, in its class or a
// base) is called and an exception is logged; a missing method is ignored.
// The calls end with the component. Main thread only.

// Schedules the call after delay seconds, repeating every repeatRate seconds
// (0: once). A rate that is neither 0 nor above 0.00001 raises an engine
// exception "Invoke repeat rate has to be larger than 0.00001F)".
void InvokeMethodDelayed(ScriptBehaviour& component, ScriptString* methodName, float delay, float repeatRate);

// Removes every pending call of the component whose name equals methodName
// byte for byte.
void CancelInvokeByName(ScriptBehaviour& component, ScriptString* methodName);
