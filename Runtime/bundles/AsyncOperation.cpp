/*
 * Counts references atomically and hands the end of an operation to whoever waits for it. The
 * plain continuation and the object-bound callback sit in separate slots: resuming runs the plain
 * one first, while cancelling runs just the callback's cleanup. The state methods at the end are
 * fixed defaults, so a concrete operation has to override IsDone to be seen as finished.
 */
#include "Runtime/bundles/AsyncOperation.h"

#include "Runtime/core/objects/PPtr.h"

void AsyncOperation::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::DropReference()
{
    // fetch_sub returns the count before the subtraction, so exactly one caller sees 1 and
    // deletes. A caller must not touch the operation after dropping its reference.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

int32_t AsyncOperation::GetReferenceCount() const
{
    return m_ReferenceCount.load(std::memory_order_relaxed);
}

void AsyncOperation::SetWaitingCoroutine(Continuation continuation, void* userData)
{
    m_Continuation = continuation;
    m_ContinuationData = userData;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* object, void* userData,
                                          CleanupCallback cleanup)
{
    m_Callback = callback;
    // Keeping the id instead of the pointer lets an object destroyed in the meantime be noticed
    // when the operation ends.
    m_Object = object != nullptr ? object->GetInstanceID() : 0;
    m_UserData = userData;
    m_Cleanup = cleanup;
}

bool AsyncOperation::HasCoroutineCallback() const
{
    return m_Callback != nullptr || m_Continuation != nullptr;
}

void AsyncOperation::ResumeWaitingCoroutine()
{
    // Everything is taken out first, so a continuation that registers a new
    // one (or drops the operation's last reference) is safe.
    Continuation continuation = m_Continuation;
    void* continuationData = m_ContinuationData;
    m_Continuation = nullptr;
    m_ContinuationData = nullptr;

    CoroutineCallback callback = m_Callback;
    CleanupCallback cleanup = m_Cleanup;
    void* userData = m_UserData;
    const InstanceID objectID = m_Object;
    if (callback != nullptr)
        SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);

    if (continuation != nullptr)
        continuation(continuationData);
    if (callback == nullptr)
        return;
    // Resolved only now, because the plain continuation above may have destroyed the object.
    Object* object = PPtr<Object>::Resolve(objectID);
    if (objectID == 0 || object != nullptr)
        callback(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCoroutineCallback()
{
    m_Continuation = nullptr;
    m_ContinuationData = nullptr;
    if (m_Callback == nullptr)
        return;
    CleanupCallback cleanup = m_Cleanup;
    void* userData = m_UserData;
    // Cleared before the cleanup runs, so a cleanup that cancels again finds nothing and the user
    // data is released once.
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup != nullptr)
        cleanup(userData);
}

bool AsyncOperation::IsDone() const
{
    return false;
}

float AsyncOperation::GetProgress() const
{
    return 0.0f;
}

int AsyncOperation::GetPriority() const
{
    return 0;
}

void AsyncOperation::SetPriority(int /*priority*/) {}

bool AsyncOperation::GetAllowSceneActivation() const
{
    return true;
}

void AsyncOperation::SetAllowSceneActivation(bool /*allow*/) {}
