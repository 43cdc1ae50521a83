#pragma once

// Script coroutines written as C++20 coroutines. A script method declared
//
//   OrvaneEngine::IEnumerator Countdown(float seconds)
//   {
//       co_yield OrvaneEngine::WaitForSeconds::New(seconds);
//       co_yield nullptr;   // the next frame
//   }
//
// and registered with METHOD(Countdown) returns a script enumerator (class
// "OrvaneEngine"."CoroutineIterator", implementing "System.Collections".
// "IEnumerator"): the method's return type is IEnumerator, so the engine
// recognises it as a coroutine. The body does not run when the method is
// called: each MoveNext runs it up to its next co_yield (true) or to its end
// (false); get_Current is the last yielded value. A script exception raised
// in the body leaves it finished and propagates out of that MoveNext.
//
// Yielded values: script objects (null included); numbers are boxed; a
// C string becomes a script string.
//
// Collection: the enumerator keeps its current value and the object whose
// method made it alive; locals of the body are not traced by the collector,
// so a body that keeps script objects across a co_yield holds them in fields
// of its object. An unreachable enumerator destroys its suspended body.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

class CoroutineIterator;

// The return type of a script coroutine: the enumerator it made (or any
// enumerator handed over as an argument).
class IEnumerator {
public:
    class promise_type;

    IEnumerator() = default;
    explicit IEnumerator(System::Collections::IEnumerator* enumerator) : m_Enumerator(enumerator) {}

    System::Collections::IEnumerator* Get() const { return m_Enumerator; }

private:
    System::Collections::IEnumerator* m_Enumerator = nullptr;
};

// The coroutine's promise: makes the enumerator and stores what is yielded.
class IEnumerator::promise_type {
public:
    promise_type() = default;
    // A member function's object comes first: the enumerator keeps it alive.
    template <class Self, class... Args>
    explicit promise_type(Self& self, Args&...)
    {
        if constexpr (std::is_base_of_v<ScriptObject, Self>)
            m_Owner = &self;
    }

    IEnumerator get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { m_Error = std::current_exception(); }

    std::suspend_always yield_value(ScriptObject* value)
    {
        SetCurrent(value);
        return {};
    }
    std::suspend_always yield_value(std::nullptr_t)
    {
        SetCurrent(nullptr);
        return {};
    }
    std::suspend_always yield_value(const char* text);
    template <class T>
        requires std::is_arithmetic_v<T>
    std::suspend_always yield_value(T value)
    {
        SetCurrent(ScriptReflection::ToResult(ScriptRuntime::Get(), value));
        return {};
    }

    // The exception the body raised, once; null when none.
    std::exception_ptr TakeError();

private:
    void SetCurrent(ScriptObject* value);

    CoroutineIterator* m_Iterator = nullptr;
    ScriptObject* m_Owner = nullptr;
    std::exception_ptr m_Error;
};

// The script enumerator of a C++ coroutine body.
class CoroutineIterator : public System::Collections::IEnumerator {
public:
    // Runs the body to its next co_yield (true) or its end (false). Raises
    // what the body raised, and "System"."InvalidOperationException" when
    // called from inside its own body.
    bool MoveNext();
    ScriptObject* get_Current() { return m_Current; }
    // Raises "System"."NotSupportedException": a body cannot be rewound.
    void Reset();
    // Destroys a body that has not finished.
    void Finalize();

    // A new enumerator for the suspended body.
    static CoroutineIterator* Create(std::coroutine_handle<OrvaneEngine::IEnumerator::promise_type> body,
                                     ScriptObject* owner);

    ScriptObject* m_Current;
    ScriptObject* m_Owner;
    void* m_Body;
    bool m_Running;

private:
    void DestroyBody();
};

}  // namespace OrvaneEngine

// IEnumerator is passed and returned as the enumerator object itself.
template <>
struct ScriptTypeBinding<OrvaneEngine::IEnumerator> {
    static ScriptClass* Class(ScriptRuntime& runtime) { return runtime.EnumeratorClass(); }
    static OrvaneEngine::IEnumerator FromArg(void* argument)
    {
        return OrvaneEngine::IEnumerator(
            static_cast<System::Collections::IEnumerator*>(static_cast<ScriptObject*>(argument)));
    }
    static ScriptObject* ToResult(ScriptRuntime&, const OrvaneEngine::IEnumerator& value) { return value.Get(); }
};
