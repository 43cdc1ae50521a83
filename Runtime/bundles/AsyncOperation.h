#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"

class Object;

// An operation that finishes some time after it was started, shared by the
// code that started it, the background loading queue and the script coroutine
// waiting for it. Reference counted: it starts with one reference and deletes
// itself when the last one is dropped (on whichever thread drops it).
//
// It carries at most one continuation, set, run, dropped and cleared on the
// main thread only: a coroutine callback (callback, object, user data,
// cleanup) or a plain continuation (function, user data).
class AsyncOperation {
public:
    // What resumes the waiting coroutine; userData is passed back to it.
    using Continuation = void (*)(void* userData);
    // The coroutine continuation: called with the resolved object.
    using CoroutineCallback = void (*)(Object* object, void* userData);
    // Releases the user data once the continuation has run or been dropped.
    using CleanupCallback = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // One reference more (atomic, full barrier).
    void Retain();
    // Atomically drops one reference; deletes the operation at zero.
    void DropReference();
    int32_t GetReferenceCount() const;

    // Registers the continuation of the coroutine waiting for the operation.
    void SetWaitingCoroutine(Continuation continuation, void* userData);
    // Stores the coroutine continuation; object is kept as its instance id (0
    // for none). All null clears a continuation without running anything.
    void SetCoroutineCallback(CoroutineCallback callback, Object* object, void* userData, CleanupCallback cleanup);
    // Whether a continuation is registered (a coroutine waits).
    bool HasCoroutineCallback() const;
    // Runs the registered continuation once; nothing when none is registered.
    // A coroutine callback is called only when its object still resolves (or
    // none was given); its cleanup runs either way.
    void ResumeWaitingCoroutine();
    // Drops the continuation without running it: only its cleanup runs.
    void CancelCoroutineCallback();

    // ---- The operation's state (overridden by concrete operations) ----

    // False and 0 here.
    virtual bool IsDone() const;
    virtual float GetProgress() const;
    // 0; setting is ignored here.
    virtual int GetPriority() const;
    virtual void SetPriority(int priority);
    // True; setting is ignored here.
    virtual bool GetAllowSceneActivation() const;
    virtual void SetAllowSceneActivation(bool allow);

protected:
    virtual ~AsyncOperation() = default;

private:
    std::atomic<int32_t> m_ReferenceCount{1};
    Continuation m_Continuation = nullptr;
    void* m_ContinuationData = nullptr;
    CoroutineCallback m_Callback = nullptr;
    CleanupCallback m_Cleanup = nullptr;
    void* m_UserData = nullptr;
    InstanceID m_Object = 0;
};
