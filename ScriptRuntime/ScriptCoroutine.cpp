/*
 * Drives a C++20 coroutine body through a script enumerator. Calling the coroutine creates a
 * suspended body and its CoroutineIterator, each MoveNext resumes the body, and yields store their
 * value in the iterator. The iterator owns the coroutine frame and frees it at the body's end, on
 * an error or when finalized.
 */
#include "ScriptRuntime/ScriptCoroutine.h"

#include "ScriptRuntime/ScriptException.h"

namespace OrvaneEngine {

using Body = std::coroutine_handle<IEnumerator::promise_type>;

// ---- promise ----

IEnumerator IEnumerator::promise_type::get_return_object()
{
    m_Iterator = CoroutineIterator::Create(Body::from_promise(*this), m_Owner);
    return IEnumerator(m_Iterator);
}

std::suspend_always IEnumerator::promise_type::yield_value(const char* text)
{
    SetCurrent(text == nullptr ? nullptr : ScriptString::NewUtf8(text));
    return {};
}

std::exception_ptr IEnumerator::promise_type::TakeError()
{
    std::exception_ptr error = m_Error;
    m_Error = nullptr;
    return error;
}

void IEnumerator::promise_type::SetCurrent(ScriptObject* value)
{
    // The iterator is null until get_return_object has run.
    if (m_Iterator != nullptr)
        m_Iterator->m_Current = value;
}

// ---- enumerator ----

CoroutineIterator* CoroutineIterator::Create(Body body, ScriptObject* owner)
{
    auto* iterator = NewScriptObject<CoroutineIterator>();
    if (iterator == nullptr)  // the body's frame is freed as the exception leaves the call
        throw ScriptException(ScriptRuntime::Get().NewException(nullptr, "Out of memory"));
    iterator->m_Owner = owner;
    iterator->m_Body = body.address();
    return iterator;
}

bool CoroutineIterator::MoveNext()
{
    if (m_Body == nullptr)
        return false;
    // Resuming a coroutine that is not suspended is undefined behaviour, so a body that advances
    // itself must be stopped here.
    if (m_Running)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "InvalidOperationException",
                      "The coroutine is already running.");
    }
    Body body = Body::from_address(m_Body);
    m_Running = true;
    // Exceptions do not leave resume: unhandled_exception stores them in the promise, so m_Running
    // is cleared either way.
    body.resume();
    m_Running = false;
    // The error is taken out first because the promise lives in the frame that DestroyBody frees.
    if (std::exception_ptr error = body.promise().TakeError())
    {
        DestroyBody();
        std::rethrow_exception(error);
    }
    if (!body.done())
        return true;
    // A body with two co_yields answers true, true, then false; later calls find m_Body null and
    // answer false again.
    DestroyBody();
    return false;
}

void CoroutineIterator::Reset()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NotSupportedException", "");
}

void CoroutineIterator::Finalize() { DestroyBody(); }

void CoroutineIterator::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    Body body = Body::from_address(m_Body);
    // Cleared before destroy, whose destructors of the body's locals could otherwise reach the
    // same frame again.
    m_Body = nullptr;
    body.destroy();
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::CoroutineIterator, System::Object, IMPLEMENTS(System::Collections::IEnumerator),
                    CLASS_FLAGS(kClassSealed), PRIVATE_FIELD(m_Current), PRIVATE_FIELD(m_Owner),
                    PRIVATE_FIELD(m_Body), PRIVATE_FIELD(m_Running), VIRTUAL_METHOD(MoveNext),
                    VIRTUAL_METHOD(get_Current), VIRTUAL_METHOD(Reset));
