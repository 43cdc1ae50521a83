#pragma once

#include "ScriptRuntime/ScriptRuntime.h"
#include <cstdint>
#include <type_traits>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "Scripts/EngineApi/EventAction.h"

namespace FrontEnd {

// The object itself; a null or destroyed one raises
// "System"."NullReferenceException" (what is used without a null test).
template <class T>
T* Required(T* object)
{
    bool present = object != nullptr;
    if constexpr (std::is_base_of_v<OrvaneEngine::Object, T>)
        present = OrvaneEngine::Object::op_Implicit(object);
    if (!present) {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "Object reference not set to an instance of an object");
    }
    return object;
}

// A delegate of type D calling the target's instance method of that name
// taking that many arguments.
template <class D>
D* BoundMethod(ScriptObject* target, const char* method, int32_t arguments)
{
    return D::New(target, target->GetClass()->FindMethod(method, arguments, kSearchInstanceOnly));
}

// Runs the callback when there is one.
inline void RunWhenSet(OrvaneEngine::EventAction<>* callback)
{
    if (callback != nullptr)
        callback->Invoke();
}

}  // namespace FrontEnd
