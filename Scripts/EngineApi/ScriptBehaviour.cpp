/*
 * Forwards delayed calls and coroutine control from a script component to the engine, passing the
 * component itself as the first argument so that the work belongs to it. Overloads that take an
 * IEnumerator handle or a Coroutine unwrap or pass on their argument to an _Auto method, which
 * holds the engine binding. Overloads that take a method name bind directly. Printing is the
 * exception: it goes to Debug instead of an engine call made here.
 */
#include "Scripts/EngineApi/ScriptBehaviour.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/Debug.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void ScriptBehaviour::Invoke(ScriptString* methodName, float delay)
{
    static ScriptCallable<void(ScriptBehaviour*, ScriptString*, float)> call(
        "OrvaneEngine.ScriptBehaviour::Invoke(System.String,System.Single)");
    call(this, methodName, delay);
}

// The first call comes after delay and later ones follow at repeatRate: a delay of 2 and a rate of
// 0.5 give calls at about 2, 2.5 and 3 seconds. Both are floats, so swapping them would compile
// unnoticed.
void ScriptBehaviour::InvokeRepeating(ScriptString* methodName, float delay, float repeatRate)
{
    static ScriptCallable<void(ScriptBehaviour*, ScriptString*, float, float)> call(
        "OrvaneEngine.ScriptBehaviour::InvokeRepeating(System.String,System.Single,System.Single)");
    call(this, methodName, delay, repeatRate);
}

void ScriptBehaviour::CancelInvoke(ScriptString* methodName)
{
    static ScriptCallable<void(ScriptBehaviour*, ScriptString*)> call(
        "OrvaneEngine.ScriptBehaviour::CancelInvoke(System.String)");
    call(this, methodName);
}

// Get() takes the raw enumerator out of the handle, because the engine binding is declared for the
// System.Collections.IEnumerator pointer.
Coroutine* ScriptBehaviour::StartCoroutine(IEnumerator routine) { return StartCoroutine_Auto(routine.Get()); }

Coroutine* ScriptBehaviour::StartCoroutine_Auto(System::Collections::IEnumerator* routine)
{
    static ScriptCallable<Coroutine*(ScriptBehaviour*, System::Collections::IEnumerator*)> call(
        "OrvaneEngine.ScriptBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
    return call(this, routine);
}

// A value left out arrives as null, the header's default, and is passed on as it is.
Coroutine* ScriptBehaviour::StartCoroutine(ScriptString* methodName, ScriptObject* value)
{
    static ScriptCallable<Coroutine*(ScriptBehaviour*, ScriptString*, ScriptObject*)> call(
        "OrvaneEngine.ScriptBehaviour::StartCoroutine(System.String,System.Object)");
    return call(this, methodName, value);
}

void ScriptBehaviour::StopCoroutine(ScriptString* methodName)
{
    static ScriptCallable<void(ScriptBehaviour*, ScriptString*)> call(
        "OrvaneEngine.ScriptBehaviour::StopCoroutine(System.String)");
    call(this, methodName);
}

// Stops by enumerator, so the caller must pass the same enumerator object it started; a fresh one
// from calling the coroutine method again is a different object.
void ScriptBehaviour::StopCoroutine(IEnumerator routine) { StopCoroutineViaEnumerator_Auto(routine.Get()); }

void ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System::Collections::IEnumerator* routine)
{
    static ScriptCallable<void(ScriptBehaviour*, System::Collections::IEnumerator*)> call(
        "OrvaneEngine.ScriptBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    call(this, routine);
}

// Takes the handle that StartCoroutine returned, which may be null when nothing started, so check
// it before passing it here.
void ScriptBehaviour::StopCoroutine(Coroutine* routine) { StopCoroutine_Auto(routine); }

void ScriptBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    static ScriptCallable<void(ScriptBehaviour*, Coroutine*)> call(
        "OrvaneEngine.ScriptBehaviour::StopCoroutine_Auto(OrvaneEngine.Coroutine)");
    call(this, routine);
}

// The caller's location is a defaulted parameter, evaluated where PrintMessage is called. Passing
// it on explicitly keeps the log entry at that line; leaving it out here would let a default be
// taken at this line instead.
void ScriptBehaviour::PrintMessage(ScriptObject* message, SourceLocation caller)
{
    Debug::LogMessage(message, caller);
}

void ScriptBehaviour::StopAllCoroutines()
{
    static ScriptCallable<void(ScriptBehaviour*)> call("OrvaneEngine.ScriptBehaviour::StopAllCoroutines()");
    call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
