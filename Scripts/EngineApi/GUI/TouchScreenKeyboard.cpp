/*
 * Forwards each keyboard operation to the engine through a callable looked up by its full script
 * signature. The Show overloads all end in New, which packs the options into a struct, allocates
 * the object and hands both to the constructor helper. Each callable is a function-local static,
 * set up on the first call and reused afterwards. Booleans cross as 32-bit integers: 1 or 0 going
 * in, and any non-zero value read as true coming back.
 */
#include "Scripts/EngineApi/GUI/TouchScreenKeyboard.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine {

namespace {

// Keeps null out of the engine calls that take text: both strings of the constructor helper and
// the value given to set_text.
ScriptString* OrEmpty(ScriptString* text) { return text != nullptr ? text : ScriptString::NewUtf8(""); }

}  // namespace

TouchScreenKeyboard* TouchScreenKeyboard::New(ScriptString* text, TouchScreenKeyboardType keyboardType,
                                              bool autocorrection, bool multiline, bool secure, bool alert,
                                              ScriptString* textPlaceholder)
{
    // The struct lives on this stack frame and is passed by address, so it is valid only until New
    // returns. NumberPad with only multiline set, for example, gives keyboardType 4, multiline 1
    // and 0 in the other three flags.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1 : 0;
    arguments.multiline = multiline ? 1 : 0;
    arguments.secure = secure ? 1 : 0;
    arguments.alert = alert ? 1 : 0;
    TouchScreenKeyboard* keyboard = NewScriptObject<TouchScreenKeyboard>();
    // This call does the work of a constructor: the allocation above only makes the object, and
    // the keyboard is opened here.
    keyboard->TouchScreenKeyboard_InternalConstructorHelper(&arguments, OrEmpty(text), OrEmpty(textPlaceholder));
    return keyboard;
}

TouchScreenKeyboard* TouchScreenKeyboard::Show(ScriptString* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               ScriptString* textPlaceholder)
{
    return New(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::Show(ScriptString* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure)
{
    // The null placeholder becomes "" in New, so the shorter overloads reach the engine with the
    // same kind of arguments as the full one.
    return New(text, keyboardType, autocorrection, multiline, secure, false, nullptr);
}

TouchScreenKeyboard* TouchScreenKeyboard::Show(ScriptString* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline)
{
    // The two false values are secure and alert, in that order.
    return New(text, keyboardType, autocorrection, multiline, false, false, nullptr);
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments* arguments, ScriptString* text,
    ScriptString* textPlaceholder)
{
    // The object itself is the first C++ parameter but does not appear in the signature text. The
    // "&" there marks the struct as passed by reference, which is why the C++ side takes a
    // pointer. A change to the parameters has to be made in both places.
    static ScriptCallable<void(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*,
                               ScriptString*, ScriptString*)>
        call("OrvaneEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
             "OrvaneEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
    call(this, arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Finalize()
{
    // Nothing may leave a finalizer: it runs inside a collection.
    try {
        // Cleanup takes the same path as a Destroy call from a script; only the handling of a
        // raised script exception differs.
        Destroy();
    } catch (const ScriptException&) {
    }
}

void TouchScreenKeyboard::Destroy()
{
    static ScriptCallable<void(TouchScreenKeyboard*)> call("OrvaneEngine.TouchScreenKeyboard::Destroy()");
    call(this);
}

ScriptString* TouchScreenKeyboard::get_text()
{
    static ScriptCallable<ScriptString*(TouchScreenKeyboard*)> call("OrvaneEngine.TouchScreenKeyboard::get_text()");
    return call(this);
}

void TouchScreenKeyboard::set_text(ScriptString* value)
{
    static ScriptCallable<void(TouchScreenKeyboard*, ScriptString*)> call(
        "OrvaneEngine.TouchScreenKeyboard::set_text(System.String)");
    // Setting null therefore clears the text and does not reach the engine as null.
    call(this, OrEmpty(value));
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    // No object is passed, unlike in the other properties: the setting is static and belongs to no
    // single keyboard object.
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
    call(value ? 1 : 0);
}

bool TouchScreenKeyboard::get_active()
{
    static ScriptCallable<int32_t(TouchScreenKeyboard*)> call("OrvaneEngine.TouchScreenKeyboard::get_active()");
    return call(this) != 0;
}

void TouchScreenKeyboard::set_active(bool value)
{
    static ScriptCallable<void(TouchScreenKeyboard*, int32_t)> call(
        "OrvaneEngine.TouchScreenKeyboard::set_active(System.Boolean)");
    call(this, value ? 1 : 0);
}

bool TouchScreenKeyboard::get_done()
{
    static ScriptCallable<int32_t(TouchScreenKeyboard*)> call("OrvaneEngine.TouchScreenKeyboard::get_done()");
    return call(this) != 0;
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    // Read separately from get_done, so a caller that must tell a finished input from a cancelled
    // one has to ask for both.
    static ScriptCallable<int32_t(TouchScreenKeyboard*)> call("OrvaneEngine.TouchScreenKeyboard::get_wasCanceled()");
    return call(this) != 0;
}

}  // namespace OrvaneEngine

namespace OrvaneEngine::TouchScreenKeyboardOverloads {
using ShowAll = TouchScreenKeyboard*(ScriptString*, TouchScreenKeyboardType, bool, bool, bool, bool, ScriptString*);
using ShowSecure = TouchScreenKeyboard*(ScriptString*, TouchScreenKeyboardType, bool, bool, bool);
using ShowPlain = TouchScreenKeyboard*(ScriptString*, TouchScreenKeyboardType, bool, bool);
}  // namespace OrvaneEngine::TouchScreenKeyboardOverloads

// Lists the five fields in their declared order; a field added to the struct needs an entry here
// as well.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, FIELD(keyboardType),
                     FIELD(autocorrection), FIELD(multiline), FIELD(secure), FIELD(alert));
// Show has three overloads, so its name alone would not pick one; each entry gives the exact
// function type through an alias. When an overload's parameters change, its alias must change with
// it or it no longer matches a declared function.
ORVANE_SCRIPT_CLASS(OrvaneEngine::TouchScreenKeyboard, System::Object, PRIVATE_FIELD(m_Ptr), METHOD(New),
                    STATIC_METHOD_SIG(Show, OrvaneEngine::TouchScreenKeyboardOverloads::ShowAll),
                    STATIC_METHOD_SIG(Show, OrvaneEngine::TouchScreenKeyboardOverloads::ShowSecure),
                    STATIC_METHOD_SIG(Show, OrvaneEngine::TouchScreenKeyboardOverloads::ShowPlain),
                    METHOD(Destroy), METHOD(get_text), METHOD(set_text), METHOD(set_hideInput), METHOD(get_active),
                    METHOD(set_active), METHOD(get_done), METHOD(get_wasCanceled));
