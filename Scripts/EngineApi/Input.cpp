/*
 * Forwards the script-facing input queries to the engine. Each engine call sits in one method that
 * holds a function-local static ScriptCallable, named by the script signature of the method it
 * reaches. The public key queries pass through private Int or String variants, and the vector
 * properties pass through INTERNAL_ methods that take an address. Nothing read from the engine is
 * kept here, so each call asks again; the callables are the only lasting state.
 */
#include "Scripts/EngineApi/Input.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

// The three KeyCode queries differ only in the engine call they end in. The cast hands over the
// enumerator's number unchanged, so no range check happens on this side.
bool Input::GetKey(KeyCode key) { return GetKeyInt(static_cast<int32_t>(key)); }
bool Input::GetKeyDown(KeyCode key) { return GetKeyDownInt(static_cast<int32_t>(key)); }
bool Input::GetKeyUp(KeyCode key) { return GetKeyUpInt(static_cast<int32_t>(key)); }
// This overload passes the name on as it is; the name is not turned into a KeyCode here.
bool Input::GetKeyDown(ScriptString* name) { return GetKeyDownString(name); }

bool Input::GetKeyInt(int32_t keyCode)
{
    // Built at the first call and reused by later ones. The signature text and the template
    // arguments describe the same call, so change them together.
    static ScriptCallable<int32_t(int32_t)> call("OrvaneEngine.Input::GetKeyInt(System.Int32)");
    // The engine's answer arrives as an int32_t, and every non-zero value counts as true, not just
    // 1. The other bool queries here follow the same rule.
    return call(keyCode) != 0;
}

bool Input::GetKeyDownInt(int32_t keyCode)
{
    static ScriptCallable<int32_t(int32_t)> call("OrvaneEngine.Input::GetKeyDownInt(System.Int32)");
    return call(keyCode) != 0;
}

bool Input::GetKeyUpInt(int32_t keyCode)
{
    static ScriptCallable<int32_t(int32_t)> call("OrvaneEngine.Input::GetKeyUpInt(System.Int32)");
    return call(keyCode) != 0;
}

// Separate from GetKeyDownInt because the engine has a different entry for names, with a string
// argument in place of the number.
bool Input::GetKeyDownString(ScriptString* name)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.Input::GetKeyDownString(System.String)");
    return call(name) != 0;
}

float Input::GetAxis(ScriptString* axisName)
{
    static ScriptCallable<float(ScriptString*)> call("OrvaneEngine.Input::GetAxis(System.String)");
    return call(axisName);
}

float Input::GetAxisRaw(ScriptString* axisName)
{
    static ScriptCallable<float(ScriptString*)> call("OrvaneEngine.Input::GetAxisRaw(System.String)");
    return call(axisName);
}

bool Input::GetButtonDown(ScriptString* buttonName)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.Input::GetButtonDown(System.String)");
    return call(buttonName) != 0;
}

bool Input::GetButtonUp(ScriptString* buttonName)
{
    static ScriptCallable<int32_t(ScriptString*)> call("OrvaneEngine.Input::GetButtonUp(System.String)");
    return call(buttonName) != 0;
}

bool Input::get_personAtControls()
{
    // Without arguments the function type is int32_t() and the signature ends in empty
    // parentheses.
    static ScriptCallable<int32_t()> call("OrvaneEngine.Input::get_personAtControls()");
    return call() != 0;
}

bool Input::GetMouseButton(int32_t button)
{
    static ScriptCallable<int32_t(int32_t)> call("OrvaneEngine.Input::GetMouseButton(System.Int32)");
    return call(button) != 0;
}

bool Input::GetMouseButtonDown(int32_t button)
{
    static ScriptCallable<int32_t(int32_t)> call("OrvaneEngine.Input::GetMouseButtonDown(System.Int32)");
    return call(button) != 0;
}

bool Input::GetMouseButtonUp(int32_t button)
{
    static ScriptCallable<int32_t(int32_t)> call("OrvaneEngine.Input::GetMouseButtonUp(System.Int32)");
    return call(button) != 0;
}

// The vector travels through a pointer, which the signature writes as Vector3&, and not as a
// return value. The caller owns the storage, which must stay valid during the call.
void Input::INTERNAL_get_mousePosition(Vector3* value)
{
    static ScriptCallable<void(Vector3*)> call("OrvaneEngine.Input::INTERNAL_get_mousePosition(OrvaneEngine.Vector3&)");
    call(value);
}

Vector3 Input::get_mousePosition()
{
    // A local receives the engine's result and is then returned by value, so the caller never
    // holds a pointer into engine memory.
    Vector3 value;
    INTERNAL_get_mousePosition(&value);
    return value;
}

void Input::INTERNAL_get_mouseScrollDelta(Vector3* value)
{
    static ScriptCallable<void(Vector3*)> call("OrvaneEngine.Input::INTERNAL_get_mouseScrollDelta(OrvaneEngine.Vector3&)");
    call(value);
}

Vector3 Input::get_mouseScrollDelta()
{
    Vector3 value;
    INTERNAL_get_mouseScrollDelta(&value);
    return value;
}

int32_t Input::get_touchCount()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.Input::get_touchCount()");
    return call();
}

// Unlike the vectors, a Touch comes back directly as the call's return value, so its C++ layout
// has to agree with what the engine returns.
Touch Input::GetTouch(int32_t index)
{
    static ScriptCallable<Touch(int32_t)> call("OrvaneEngine.Input::GetTouch(System.Int32)");
    return call(index);
}

// The count and each touch are separate engine calls; the frame's snapshot
// does not change between them.
Array<Touch>* Input::get_allTouches()
{
    // The count is read once, to size the array. With no touches the loop below does not run and
    // the array stays empty.
    Array<Touch>* touches = Array<Touch>::New(get_touchCount());
    // Runs over the array's own length, so writes stay inside it and the indices passed to
    // GetTouch are 0 to count - 1. With three touches it fetches 0, 1 and 2.
    for (int32_t i = 0; i < touches->Count(); ++i)
        (*touches)[static_cast<uintptr_t>(i)] = GetTouch(i);
    return touches;
}

void Input::set_multiTouchEnabled(bool enabled)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.Input::set_multiTouchEnabled(System.Boolean)");
    // A script Boolean is passed as an int32_t here, so the flag is spelled out as 1 or 0.
    call(enabled ? 1 : 0);
}

void Input::INTERNAL_get_acceleration(Vector3* value)
{
    static ScriptCallable<void(Vector3*)> call("OrvaneEngine.Input::INTERNAL_get_acceleration(OrvaneEngine.Vector3&)");
    call(value);
}

Vector3 Input::get_acceleration()
{
    Vector3 value;
    INTERNAL_get_acceleration(&value);
    return value;
}

ScriptString* Input::get_inputString()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Input::get_inputString()");
    return call();
}

void Input::set_imeCompositionMode(IMECompositionMode mode)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.Input::set_imeCompositionMode(OrvaneEngine.IMECompositionMode)");
    // The signature names the enum type, but the value crosses as its underlying int32_t, for
    // example 1 for On.
    call(static_cast<int32_t>(mode));
}

ScriptString* Input::get_compositionString()
{
    static ScriptCallable<ScriptString*()> call("OrvaneEngine.Input::get_compositionString()");
    return call();
}

void Input::INTERNAL_set_compositionCursorPos(Vector2* value)
{
    static ScriptCallable<void(Vector2*)> call("OrvaneEngine.Input::INTERNAL_set_compositionCursorPos(OrvaneEngine.Vector2&)");
    call(value);
}

// The parameter is this function's own copy, so its address is valid until the engine call returns
// and the caller's vector is not touched.
void Input::set_compositionCursorPos(Vector2 position) { INTERNAL_set_compositionCursorPos(&position); }

}  // namespace OrvaneEngine
