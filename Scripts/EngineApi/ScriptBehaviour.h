#pragma once

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/SourceLocation.h"

namespace OrvaneEngine {

// The base of every game script component. A game script derives from it and
// declares the event methods it handles (Awake, Start, Update, ...); the
// engine makes the component and calls them.
class ScriptBehaviour : public Behaviour {
public:
    // ---- Delayed invocation by method name ----

    // Calls the parameterless method after delay seconds (0: at the next
    // delayed-call pass, not at once).
    void Invoke(ScriptString* methodName, float delay);
    // The same, then every repeatRate seconds; a rate that is neither 0 nor
    // above 0.00001 raises.
    void InvokeRepeating(ScriptString* methodName, float delay, float repeatRate);
    // Removes every pending call of that method of this component.
    void CancelInvoke(ScriptString* methodName);

    // ---- Coroutines ----

    // Starts the enumerator as a coroutine of this component; null raises.
    // Returns the coroutine's handle, or null when nothing started (an
    // inactive game object). Dropping the handle leaves the coroutine running.
    Coroutine* StartCoroutine(IEnumerator routine);
    // The same call (two public entries, one body).
    Coroutine* StartCoroutine_Auto(System::Collections::IEnumerator* routine);
    // Starts the coroutine method of that name; a value is handed to a
    // method with one parameter, null to one without.
    Coroutine* StartCoroutine(ScriptString* methodName, ScriptObject* value = nullptr);
    // Stops the coroutines started by that method name; none does nothing.
    void StopCoroutine(ScriptString* methodName);
    // Stops the coroutine running that enumerator.
    void StopCoroutine(IEnumerator routine);
    // Stops that coroutine; null raises.
    void StopCoroutine(Coroutine* routine);
    void StopAllCoroutines();

    // ---- Printing ----

    // Logs the message as Debug.LogMessage does (null as the null text), as
    // from the line that calls it.
    static void PrintMessage(ScriptObject* message, SourceLocation caller = SourceLocation::Current());

private:
    void StopCoroutineViaEnumerator_Auto(System::Collections::IEnumerator* routine);
    void StopCoroutine_Auto(Coroutine* routine);
};

}  // namespace OrvaneEngine
