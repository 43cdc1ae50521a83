#pragma once

#include <cstdint>

class AsyncOperation;
class CoroutineList;
class Object;
class ScriptBehaviour;
class ScriptMethod;
class ScriptObject;

// One running script coroutine: a script enumerator that its component runs
// step by step. Each step calls MoveNext; the value of get_Current then says
// when the next step is due: null and plain values the next frame's Update
// pass, WaitForSeconds a later one, WaitForFixedUpdate after the next fixed
// step, WaitForEndOfFrame the end of this frame, a Coroutine when that one
// finishes, an AsyncOperation when it completes, a WWW when its request has
// finished. Resumes come from the delayed call manager or from an
// operation's completion callback.
//
// Reference counted by its holders: the starter during the first step, each
// pending resume, a coroutine waiting for it, a running step. At 0 it is done:
// it leaves its component's list, lets go of its enumerator and of what it
// waited for, and is deleted, unless a script Coroutine object still refers to
// it (then that object's finalizer deletes it, ReleaseFromScript).
//
// Main thread only.
class CoroutineRecord {
public:
    // Count 1 (the starter's hold); not in a list. Keeps the enumerator alive
    // through a strong handle.
    CoroutineRecord(ScriptObject* enumerator, ScriptMethod* method, ScriptMethod* moveNext, ScriptMethod* getCurrent,
                    ScriptBehaviour* owner);
    ~CoroutineRecord();
    CoroutineRecord(const CoroutineRecord&) = delete;
    CoroutineRecord& operator=(const CoroutineRecord&) = delete;

    // ---- Running ----

    // One step: MoveNext, then what its outcome asks for (the waiter's step
    // when it finished, the next resume when it yielded).
    static void Step(CoroutineRecord* record);
    // The resume callback of delayed calls and completion callbacks: the
    // next step when object is still the owner, else the error "Coroutine
    // continue failure".
    static void Continue(Object* object, void* record);
    // Drops one hold (the cleanup given with every resume); the last one ends
    // the coroutine.
    static void Release(void* record);
    // The finalizer of the script Coroutine object: deletes a finished record,
    // or lets the last release delete it.
    static void ReleaseFromScript(CoroutineRecord* record);
    // Leaves the list and the owner and gives up the wait for a coroutine or
    // an operation (a pending delayed resume is cancelled by the caller).
    void Stop();
    void Retain() { ++m_ReferenceCount; }

    // ---- State ----

    ScriptObject* GetEnumerator() const { return m_Enumerator; }
    // What produced the enumerator; null when started from an enumerator.
    ScriptMethod* GetMethod() const { return m_Method; }
    // Null once stopped.
    ScriptBehaviour* GetOwner() const { return m_Owner; }
    int32_t GetReferenceCount() const { return m_ReferenceCount; }
    bool IsDone() const { return m_Done; }
    bool IsHeldByScript() const { return m_HeldByScript; }
    void SetHeldByScript() { m_HeldByScript = true; }
    CoroutineRecord* GetWaiter() const { return m_Waiter; }
    CoroutineRecord* GetWaitingFor() const { return m_WaitingFor; }
    AsyncOperation* GetOperation() const { return m_Operation; }

    // ---- List membership ----

    bool IsInList() const { return m_List != nullptr; }
    CoroutineRecord* NextInList() const { return m_Next; }
    void Unlink();

private:
    friend class CoroutineList;

    static void ProcessCurrent(CoroutineRecord* record);
    static void HandleYield(CoroutineRecord* record, ScriptObject* value);
    // Holds the record and schedules Continue in the passes of mode.
    static void ScheduleResume(CoroutineRecord* record, int32_t mode, float delay);
    void WaitForOperation(AsyncOperation* operation);
    void EndOperationWait();
    void EndWaitForCoroutine();

    CoroutineList* m_List = nullptr;
    CoroutineRecord* m_Previous = nullptr;
    CoroutineRecord* m_Next = nullptr;
    ScriptObject* m_Enumerator;
    uint32_t m_EnumeratorHandle;
    ScriptMethod* m_Method;
    ScriptMethod* m_MoveNext;
    ScriptMethod* m_GetCurrent;
    ScriptBehaviour* m_Owner;
    int32_t m_ReferenceCount = 1;
    bool m_HeldByScript = false;
    bool m_Done = false;
    CoroutineRecord* m_Waiter = nullptr;
    CoroutineRecord* m_WaitingFor = nullptr;
    AsyncOperation* m_Operation = nullptr;
};

// The script "Coroutine" object for a record (held by script from now on);
// null gives null.
ScriptObject* WrapCoroutineForScript(CoroutineRecord* record);
