#pragma once

#include "ScriptRuntime/ScriptRuntime.h"
#include <type_traits>

#include "ScriptRuntime/EngineLibrary.h"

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

}  // namespace FrontEnd
