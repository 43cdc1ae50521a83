#pragma once

// The core library ("mscorlib.dll"): the classes every script builds on.
// System.Object, System.String and System.Array are ScriptObject, ScriptString
// and ScriptArray; the primitive types are the C++ arithmetic types (bool,
// char16_t, int8_t ... double, void* for System.IntPtr, void for System.Void).

#include <cstdint>
#include <typeinfo>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"

namespace System {

class ValueType : public ScriptObject {};
class Enum : public ValueType {};

// A class's type object; `_impl` is the ScriptClass it describes.
class Type : public ScriptObject {
public:
    void* _impl;
};

class Attribute : public ScriptObject {};
class SerializableAttribute : public Attribute {};
class NonSerializedAttribute : public Attribute {};

class Exception : public ScriptObject {
public:
    ScriptString* _message;
    Exception* _innerException;
    ScriptString* _stackTraceString;
    // The result code the exception stands for (0 unless a constructor sets one).
    int32_t _HResult;

    ScriptString* get_Message() { return _message; }
    Exception* get_InnerException() { return _innerException; }
    int32_t get_HResult() { return _HResult; }
    // "<Namespace.Class>: <message>" (just the class name without a message),
    // then the stack trace on the next line when there is one.
    ScriptString* ToString();
};
class SystemException : public Exception {};
class NullReferenceException : public SystemException {};
class IndexOutOfRangeException : public SystemException {};
class ArgumentException : public SystemException {};
// An argument that must not be null was.
class ArgumentNullException : public ArgumentException {};
// An object did not have the type it was converted to.
class InvalidCastException : public SystemException {};
class ArithmeticException : public SystemException {};
class OverflowException : public ArithmeticException {};
class MemberAccessException : public SystemException {};
class MissingMemberException : public MemberAccessException {};
// A method looked up by name (and arguments) does not exist.
class MissingMethodException : public MissingMemberException {};
// A format text or numeric format that the formatting grammar does not allow.
class FormatException : public SystemException {};
class NotSupportedException : public SystemException {};
class NotImplementedException : public SystemException {};

// Base of the arguments events pass their handlers.
class EventArgs : public ScriptObject {};
// What the domain's unhandled-exception event passes: the object that was
// raised and reached no handler.
class UnhandledExceptionEventArgs : public EventArgs {
public:
    ScriptObject* _exception;

    ScriptObject* get_ExceptionObject() { return _exception; }
};
// A subscriber of the domain's unhandled-exception event: (sender, arguments).
class UnhandledExceptionEventHandler
    : public DelegateType<UnhandledExceptionEventHandler, ScriptObject*, UnhandledExceptionEventArgs*> {};

namespace Runtime::Serialization {

// What a deserialising constructor reads an object back from. The runtime
// stores no exception data in it: it stands for the argument only.
class SerializationInfo : public ScriptObject {};

// Where a deserialised object comes from: the state flags and an extra object.
struct StreamingContext {
    ScriptObject* m_additionalContext = nullptr;
    int32_t m_state = 0;
};

}  // namespace Runtime::Serialization

namespace Security {
class SecurityException : public SystemException {};
}  // namespace Security

// The disposal interface ("Dispose") of objects that hold on to something
// until told to let go, such as an enumerator.
class IDisposable : public ScriptObject {};

namespace Collections {

// The enumerator interface ("MoveNext", "get_Current", "Reset"); coroutines
// are methods returning it.
class IEnumerator : public ScriptObject {};

namespace Generic {

// Names the open definition "List`1".
class ListDefinition {};

// "List`1": the item count, the backing array (the second declared field) and
// a version stamp.
template <class E>
class List : public ScriptObject {
public:
    int32_t _size;
    ::Array<E>* _items;
    int32_t _version;

    int32_t get_Count() const { return _size; }
    E& operator[](int32_t index) { return (*_items)[static_cast<uintptr_t>(index)]; }
    void Add(const E& item)
    {
        if (_items == nullptr || _size == _items->Count())
            Grow();
        (*_items)[static_cast<uintptr_t>(_size++)] = item;
        ++_version;
    }
    // Empties the list, keeping its backing array (its slots cleared, so
    // the collector does not keep what they held).
    void Clear()
    {
        for (int32_t i = 0; i < _size; ++i)
            (*_items)[static_cast<uintptr_t>(i)] = E{};
        _size = 0;
        ++_version;
    }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return runtime.GenericInstanceClass(typeid(ListDefinition), {ScriptReflection::Resolve<E>(runtime)},
                                            &Describe);
    }
    static const ScriptClassDescription& Describe()
    {
        using T = List<E>;
        static const ScriptMemberDescription members[] = {FIELD(_size), FIELD(_items), FIELD(_version)};
        static const ScriptClassDescription description = ScriptReflection::Describe<T>(
            "System.Collections.Generic.List`1", &ScriptReflection::ResolveBase<ScriptObject>,
            ScriptClassShape::Class, members, std::size(members));
        return description;
    }

private:
    void Grow()
    {
        // A loaded list may come with an empty backing array: doubling its
        // length would leave no room for the entry being added.
        const int32_t length = _items == nullptr ? 0 : _items->Count();
        const int32_t capacity = length == 0 ? 4 : length * 2;
        ::Array<E>* grown = ::Array<E>::New(capacity);
        if (_items != nullptr)
            for (int32_t i = 0; i < _size; ++i)
                (*grown)[static_cast<uintptr_t>(i)] = (*_items)[static_cast<uintptr_t>(i)];
        _items = grown;
    }
};

}  // namespace Generic
}  // namespace Collections
}  // namespace System
