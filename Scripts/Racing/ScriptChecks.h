#pragma once

#include <cstdint>
#include <type_traits>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Racing {

// Checked look-ups for the racing scripts: a missing reference or an index
// outside an array raises the script runtime's error instead of touching
// memory, and the invocation that called the script logs it.

// Raises "System"."NullReferenceException".
[[noreturn]] void RaiseNullReference();
// Raises "System"."IndexOutOfRangeException".
[[noreturn]] void RaiseIndexOutOfRange();

// Whether an engine object reference is set and its object still alive.
inline bool Exists(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }

// The reference itself; null (or, for engine objects, destroyed) raises.
template <class T>
T* Required(T* object)
{
    if constexpr (std::is_base_of_v<OrvaneEngine::Object, T>)
    {
        if (!Exists(object))
            RaiseNullReference();
    }
    else if (object == nullptr)
        RaiseNullReference();
    return object;
}

// The element; a null array or an index outside it raises.
template <class T>
T& At(Array<T>* array, int32_t index)
{
    if (array == nullptr)
        RaiseNullReference();
    if (index < 0 || index >= array->Count())
        RaiseIndexOutOfRange();
    return (*array)[static_cast<uintptr_t>(index)];
}

// A new script object of class T with its constructor run (settings records
// and the like, which start from their defaults).
template <class T>
T* NewConstructed()
{
    T* object = NewScriptObject<T>();
    ScriptRuntime::Get().RunDefaultConstructor(object);
    return object;
}

// The element count, 0 for a null array.
template <class T>
int32_t CountOf(Array<T>* array)
{
    return array == nullptr ? 0 : array->Count();
}

}  // namespace Racing
