/*
 * Makes layout options and reads their values back. The number overloads box their argument and go
 * through the object overload, so an option holds one object whatever its kind. The readers unbox
 * it when its class is exactly the one asked for, so a kind that does not match its value shows
 * when the value is read, not when the option is made.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayoutOption.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine {

namespace {

template <class T>
T Unboxed(ScriptObject* value)
{
    ScriptClass* wanted = ScriptClassOf<T>();
    if (value == nullptr)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidCastException",
                      ("A layout option without a value is read as " + wanted->FullName()).c_str());
    }
    // The classes are compared without conversion: an option made with the integer 100 raises when
    // it is read as a float.
    if (value->GetClass() != wanted)
        ScriptCasts::RaiseInvalidCast(value->GetClass(), wanted);
    return *static_cast<const T*>(ScriptRuntime::Unbox(value));
}

}  // namespace

GUIAutoLayoutOption* GUIAutoLayoutOption::New(int32_t kind, ScriptObject* value)
{
    GUIAutoLayoutOption* option = NewScriptObject<GUIAutoLayoutOption>();
    option->m_Kind = kind;
    option->m_Value = value;
    return option;
}

GUIAutoLayoutOption* GUIAutoLayoutOption::New(int32_t kind, float value)
{
    return New(kind, ScriptRuntime::Get().Box(ScriptClassOf<float>(), &value));
}

GUIAutoLayoutOption* GUIAutoLayoutOption::New(int32_t kind, int32_t value)
{
    return New(kind, ScriptRuntime::Get().Box(ScriptClassOf<int32_t>(), &value));
}

float GUIAutoLayoutOption::FloatValue() const { return Unboxed<float>(m_Value); }

int32_t GUIAutoLayoutOption::IntValue() const { return Unboxed<int32_t>(m_Value); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutOption, System::Object, FIELD(m_Kind), FIELD(m_Value));
