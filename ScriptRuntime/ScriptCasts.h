#pragma once

// The casts of generic script code: a generic member takes the
// script class of its type parameter T, makes the non-generic call with T's
// type object and casts what comes back to T.
//
//   test cast    an object that is a T stays; anything else gives null
//   strict cast  null stays null; an object that is a T stays; any other
//                object raises "System"."InvalidCastException"
//
// T is a script class (a C++ class registered as a script class, derived from
// ScriptObject); "is a T" is the runtime's subclass test (the class itself, a
// base of it or an interface it implements). An array is an array of T when
// it has one dimension and its element class is a T (arrays are covariant).

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace ScriptCasts {

// Raises "System"."InvalidCastException" naming the object's class and the
// class it was cast to.
[[noreturn]] void RaiseInvalidCast(const ScriptClass* from, const ScriptClass* to);
// The same for an array whose elements are not of `element`.
[[noreturn]] void RaiseInvalidArrayCast(const ScriptClass* from, const ScriptClass* element);

// T's type object, made on first use and kept for good (a collector root).
template <class T>
System::Type* TypeOf()
{
    static System::Type* const type = static_cast<System::Type*>(ScriptClassOf<T*>()->TypeObject());
    return type;
}

template <class T>
bool IsInstance(const ScriptObject* object)
{
    if (object == nullptr)
        return false;
    const ScriptClass* wanted = ScriptClassOf<T*>();
    return object->GetClass() == wanted || object->GetClass()->IsSubclassOf(wanted);
}

template <class T>
T* TestCast(ScriptObject* object)
{
    return IsInstance<T>(object) ? static_cast<T*>(object) : nullptr;
}

template <class T>
T* StrictCast(ScriptObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (!IsInstance<T>(object))
        RaiseInvalidCast(object->GetClass(), ScriptClassOf<T*>());
    return static_cast<T*>(object);
}

// The strict cast of an array to an array of T.
template <class T>
Array<T*>* StrictCastArray(ScriptArray* array)
{
    if (array == nullptr)
        return nullptr;
    const ScriptClass* klass = array->GetClass();
    const ScriptClass* element = klass->ElementClass();
    if (klass->Rank() != 1 || element == nullptr || !element->IsSubclassOf(ScriptClassOf<T*>()))
        RaiseInvalidArrayCast(klass, ScriptClassOf<T*>());
    return static_cast<Array<T*>*>(array);
}

// Null gives null; otherwise a new array of T of the same length holding the
// strict cast of each element, in order.
template <class T>
Array<T*>* CastArray(ScriptArray* objects)
{
    if (objects == nullptr)
        return nullptr;
    const intptr_t length = static_cast<intptr_t>(objects->Length());
    Array<T*>* result = Array<T*>::New(length);
    ScriptObject** source = reinterpret_cast<ScriptObject**>(objects->Data());
    for (intptr_t i = 0; i < length; ++i)
        (*result)[static_cast<uintptr_t>(i)] = StrictCast<T>(source[i]);
    return result;
}

}  // namespace ScriptCasts
