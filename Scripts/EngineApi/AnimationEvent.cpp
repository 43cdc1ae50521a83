/*
 * Wraps an engine-side animation event record whose values are read and written through engine
 * calls, not stored in the script object. The object itself holds a pointer to the record and a
 * flag saying whether it must destroy it. Creation takes ownership and then makes the record;
 * finalization destroys it only when the flag is set. The accessors in between keep no copy, so
 * each read asks the engine.
 */
#include "Scripts/EngineApi/AnimationEvent.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"

namespace OrvaneEngine {

// Both fields get defined values before the engine call sees the object.
AnimationEvent::AnimationEvent() : m_Ptr(nullptr), m_Owned(0) { TakeNewRecord(); }

// Script-side creation takes the same path as the constructor, so both kinds of event own their
// record.
AnimationEvent* AnimationEvent::New()
{
    AnimationEvent* event = NewScriptObject<AnimationEvent>();
    event->TakeNewRecord();
    return event;
}

// Claims ownership before the record exists. If Create raises, the flag is already set and
// Finalize will still try Destroy.
void AnimationEvent::TakeNewRecord()
{
    m_Owned = 1;
    Create();
}

void AnimationEvent::Finalize()
{
    // With the flag at zero the record isn't this object's to destroy, so it is left alone.
    if (m_Owned == 0)
        return;
    // Nothing may leave a finalizer: it runs inside a collection.
    try
    {
        // A script exception from Destroy is swallowed below; other exception types would still
        // get out.
        Destroy();
    }
    catch (const ScriptException&)
    {
    }
}

// Returns nothing: the engine receives the object itself, and TakeNewRecord relies on the call
// alone to set up the record.
void AnimationEvent::Create()
{
    static ScriptCallable<void(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::Create()");
    call(this);
}

// Leaves m_Owned as it is, so after an explicit call Finalize will call this again.
void AnimationEvent::Destroy()
{
    static ScriptCallable<void(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::Destroy()");
    call(this);
}

ScriptString* AnimationEvent::get_data()
{
    static ScriptCallable<ScriptString*(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_data()");
    return call(this);
}

// Setter signatures spell out the script type of the parameter, here System.String for a
// ScriptString pointer. A changed C++ parameter type needs the matching change in this text.
void AnimationEvent::set_data(ScriptString* value)
{
    static ScriptCallable<void(AnimationEvent*, ScriptString*)> call(
        "OrvaneEngine.AnimationEvent::set_data(System.String)");
    call(this, value);
}

// Has its own pair of engine calls, separate from get_data and set_data.
ScriptString* AnimationEvent::get_stringParameter()
{
    static ScriptCallable<ScriptString*(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_stringParameter()");
    return call(this);
}

void AnimationEvent::set_stringParameter(ScriptString* value)
{
    static ScriptCallable<void(AnimationEvent*, ScriptString*)> call(
        "OrvaneEngine.AnimationEvent::set_stringParameter(System.String)");
    call(this, value);
}

float AnimationEvent::get_floatParameter()
{
    static ScriptCallable<float(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_floatParameter()");
    return call(this);
}

// A float corresponds to System.Single in the signature, and an int32_t to System.Int32 in the
// integer setter below.
void AnimationEvent::set_floatParameter(float value)
{
    static ScriptCallable<void(AnimationEvent*, float)> call(
        "OrvaneEngine.AnimationEvent::set_floatParameter(System.Single)");
    call(this, value);
}

int32_t AnimationEvent::get_intParameter()
{
    static ScriptCallable<int32_t(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_intParameter()");
    return call(this);
}

void AnimationEvent::set_intParameter(int32_t value)
{
    static ScriptCallable<void(AnimationEvent*, int32_t)> call(
        "OrvaneEngine.AnimationEvent::set_intParameter(System.Int32)");
    call(this, value);
}

// Returned as the base Object type, so a caller who needs a more specific type has to convert it.
Object* AnimationEvent::get_objectReferenceParameter()
{
    static ScriptCallable<Object*(AnimationEvent*)> call(
        "OrvaneEngine.AnimationEvent::get_objectReferenceParameter()");
    return call(this);
}

void AnimationEvent::set_objectReferenceParameter(Object* value)
{
    static ScriptCallable<void(AnimationEvent*, Object*)> call(
        "OrvaneEngine.AnimationEvent::set_objectReferenceParameter(OrvaneEngine.Object)");
    call(this, value);
}

ScriptString* AnimationEvent::get_functionName()
{
    static ScriptCallable<ScriptString*(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_functionName()");
    return call(this);
}

// The name is passed on unchecked; nothing here tests whether such a function exists.
void AnimationEvent::set_functionName(ScriptString* value)
{
    static ScriptCallable<void(AnimationEvent*, ScriptString*)> call(
        "OrvaneEngine.AnimationEvent::set_functionName(System.String)");
    call(this, value);
}

float AnimationEvent::get_time()
{
    static ScriptCallable<float(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_time()");
    return call(this);
}

// The value goes to the engine as given, without a range check or clamping.
void AnimationEvent::set_time(float value)
{
    static ScriptCallable<void(AnimationEvent*, float)> call("OrvaneEngine.AnimationEvent::set_time(System.Single)");
    call(this, value);
}

SendMessageOptions AnimationEvent::get_messageOptions()
{
    static ScriptCallable<int32_t(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_messageOptions()");
    // The cast accepts whatever number the engine returns and doesn't check that it names a
    // SendMessageOptions value.
    return static_cast<SendMessageOptions>(call(this));
}

void AnimationEvent::set_messageOptions(SendMessageOptions value)
{
    static ScriptCallable<void(AnimationEvent*, int32_t)> call(
        "OrvaneEngine.AnimationEvent::set_messageOptions(OrvaneEngine.SendMessageOptions)");
    // The reverse conversion: the engine call takes the plain number, while its signature names
    // the enum type.
    call(this, static_cast<int32_t>(value));
}

// Has no setter, so scripts can read the state but not assign it through this class.
AnimationState* AnimationEvent::get_animationState()
{
    static ScriptCallable<AnimationState*(AnimationEvent*)> call("OrvaneEngine.AnimationEvent::get_animationState()");
    return call(this);
}

}  // namespace OrvaneEngine

// Scripts reach the accessors by these names. Create and Destroy are left out, so the record's
// lifetime isn't exposed as registered methods.
ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationEvent, System::Object, PRIVATE_FIELD(m_Ptr), PRIVATE_FIELD(m_Owned),
                    METHOD(get_data), METHOD(set_data), METHOD(get_stringParameter), METHOD(set_stringParameter),
                    METHOD(get_floatParameter), METHOD(set_floatParameter), METHOD(get_intParameter),
                    METHOD(set_intParameter), METHOD(get_objectReferenceParameter),
                    METHOD(set_objectReferenceParameter), METHOD(get_functionName), METHOD(set_functionName),
                    METHOD(get_time), METHOD(set_time), METHOD(get_messageOptions), METHOD(set_messageOptions),
                    METHOD(get_animationState));
