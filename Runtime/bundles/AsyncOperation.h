#pragma once

#include <atomic>
#include <cstdint>

// An operation that finishes some time after it was started, shared by the
// code that started it and the script coroutine waiting for it. Reference
// counted: it starts with one reference and deletes itself when the last one
// is dropped.
class AsyncOperation {
public:
    // What resumes the waiting coroutine; userData is passed back to it.
    using Continuation = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void AddReference();
    // Atomically drops one reference; deletes the operation at zero.
    void DropReference();
    int32_t GetReferenceCount() const;

    // Registers the continuation of the coroutine waiting for the operation.
    void SetWaitingCoroutine(Continuation continuation, void* userData);
    // Runs the registered continuation once; nothing when none is registered.
    void ResumeWaitingCoroutine();

protected:
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int32_t> m_ReferenceCount{1};
    Continuation m_Continuation = nullptr;
    void* m_ContinuationData = nullptr;
};
