#include "Runtime/bundles/AsyncOperation.h"

void AsyncOperation::AddReference()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void AsyncOperation::DropReference()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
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

void AsyncOperation::ResumeWaitingCoroutine()
{
    Continuation continuation = m_Continuation;
    void* userData = m_ContinuationData;
    m_Continuation = nullptr;
    m_ContinuationData = nullptr;
    if (continuation != nullptr)
        continuation(userData);
}
