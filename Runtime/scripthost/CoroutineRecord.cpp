/*
 * Drives script coroutines: Step runs MoveNext, ProcessCurrent reads the yielded value, and
 * HandleYield picks what brings the record back to Step. Each wait takes one hold on the record
 * and gives it back through Release, so a record that waits for nothing falls to 0 and ends. A
 * wait for another coroutine is linked from both sides (m_Waiter, m_WaitingFor), and both links
 * are cleared together. Stop clears the owner, which is tested again after script calls because
 * script may stop the coroutine it runs in.
 */
#include "Runtime/scripthost/CoroutineRecord.h"

#include <cstring>

#include "Runtime/bundles/AsyncOperation.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/CoroutineList.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

// The next frame's Update pass (Update pass, not before the next frame).
constexpr int32_t kNextFrameModes = kDelayedCallUpdate | kDelayedCallNotBeforeNextFrame;
// Where the script Coroutine, WaitForSeconds and AsyncOperation objects keep
// their native value: the first instance field, after the object header.
constexpr size_t kFirstFieldOffset = 16;

// Returns a reference, so callers both read and store through it. Nothing checks that T is the
// type the script class keeps there.
template <class T>
T& FirstField(ScriptObject* object)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + kFirstFieldOffset);
}

bool IsKindOf(ScriptClass* klass, ScriptClass* yieldClass)
{
    return yieldClass != nullptr && ScriptApi::ClassIsSubclassOf(klass, yieldClass);
}

}  // namespace

CoroutineRecord::CoroutineRecord(ScriptObject* enumerator, ScriptMethod* method, ScriptMethod* moveNext,
                                 ScriptMethod* getCurrent, ScriptBehaviour* owner)
    : m_Enumerator(enumerator), m_EnumeratorHandle(ScriptApi::NewStrongHandle(enumerator)), m_Method(method),
      m_MoveNext(moveNext), m_GetCurrent(getCurrent), m_Owner(owner)
{
}

CoroutineRecord::~CoroutineRecord()
{
    Unlink();
    ScriptApi::FreeHandle(m_EnumeratorHandle);
}

// ---- Running ----

void CoroutineRecord::Step(CoroutineRecord* record)
{
    record->Retain();  // the running step's hold
    ScriptingInvocation moveNext(record->m_MoveNext);
    moveNext.target = record->m_Enumerator;
    moveNext.contextInstanceID = record->m_Owner != nullptr ? record->m_Owner->GetInstanceID() : 0;
    ScriptObject* exception = nullptr;
    const bool ok = moveNext.InvokeReturningBool(&exception);
    // Read before Release, which may delete the record. In a first step the starter's hold and
    // this one make 2; a 1 means the others went during MoveNext, and the record must not be
    // touched after Release.
    const int32_t holds = record->m_ReferenceCount;
    Release(record);
    // Only the step held it (it was stopped meanwhile), or the step raised.
    if (holds == 1 || exception != nullptr)
        return;
    // False means the enumerator has finished. After an exception the waiter is not stepped, only
    // let go by the last Release.
    if (!ok) {
        CoroutineRecord* waiter = record->m_Waiter;
        if (waiter == nullptr)
            return;
        // Both links go before the waiter steps: its step may yield another coroutine and set
        // m_WaitingFor anew, and this record's last Release must not drop the waiter's hold a
        // second time.
        waiter->m_WaitingFor = nullptr;
        record->m_Waiter = nullptr;
        if (waiter->m_Owner != nullptr)
            Step(waiter);
        Release(waiter);  // the hold it took when it began to wait
        return;
    }
    if (record->m_Owner != nullptr)
        ProcessCurrent(record);
}

void CoroutineRecord::ProcessCurrent(CoroutineRecord* record)
{
    ScriptingInvocation getCurrent(record->m_GetCurrent);
    getCurrent.target = record->m_Enumerator;
    getCurrent.contextInstanceID = record->m_Owner->GetInstanceID();
    ScriptObject* exception = nullptr;
    ScriptObject* value = getCurrent.InvokeChecked(exception);
    // A raised exception ends it; so does being stopped from get_Current.
    if (exception != nullptr || record->m_Owner == nullptr)
        return;
    if (value == nullptr)
        ScheduleResume(record, kNextFrameModes, 0.0f);
    else
        HandleYield(record, value);
}

void CoroutineRecord::HandleYield(CoroutineRecord* record, ScriptObject* value)
{
    const CommonScriptClasses* common = FindCommonScriptClasses();
    ScriptClass* klass = ScriptApi::ObjectClass(value);
    if (common != nullptr && IsKindOf(klass, common->waitForSeconds)) {
        // The field is the delay: a value of 2.0 is passed on as 2.0, and even 0.0 waits for the
        // next frame.
        ScheduleResume(record, kNextFrameModes, FirstField<float>(value));
        return;
    }
    if (common != nullptr && IsKindOf(klass, common->waitForFixedUpdate)) {
        ScheduleResume(record, kDelayedCallFixedStep, 0.0f);
        return;
    }
    if (common != nullptr && IsKindOf(klass, common->waitForEndOfFrame)) {
        ScheduleResume(record, kDelayedCallEndOfFrame, -1.0f);
        return;
    }
    CoroutineRecord* target = nullptr;
    if (common != nullptr && IsKindOf(klass, common->coroutine))
        target = FirstField<CoroutineRecord*>(value);
    if (target != nullptr) {
        // A finished target resumes nobody, so the record goes on at once, inside the current
        // step. The target is still readable because its script object keeps it from being
        // deleted.
        if (target->m_Done) {
            Continue(record->m_Owner, record);
        } else if (target->m_Waiter != nullptr) {
            // A record has room for one waiter. The second gets no resume and takes no hold, so it
            // ends when its remaining holds are dropped.
            LogString("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                      "wait for another coroutine!",
                      record->m_Owner->GetInstanceID());
        } else {
            record->Retain();
            target->m_Waiter = record;
            record->m_WaitingFor = target;
        }
        return;
    }
    if (common != nullptr && IsKindOf(klass, common->www)) {
        // Without its request the coroutine has nothing to wait for: it ends.
        if (WWW* request = FirstField<WWW*>(value)) {
            record->Retain();
            CallWhenWWWDone(request, &Continue, record->m_Owner, record, &Release);
        }
        return;
    }
    AsyncOperation* operation = nullptr;
    if (common != nullptr && IsKindOf(klass, common->asyncOperation))
        operation = FirstField<AsyncOperation*>(value);
    if (operation == nullptr || operation->IsDone()) {
        ScheduleResume(record, kNextFrameModes, 0.0f);
    } else if (operation->HasCoroutineCallback()) {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                    "operation can only be yielded once.");
        ScheduleResume(record, kNextFrameModes, 0.0f);
    } else {
        record->WaitForOperation(operation);
    }
}

void CoroutineRecord::ScheduleResume(CoroutineRecord* record, int32_t mode, float delay)
{
    // This hold belongs to the pending call, whose cleanup is Release. The owner goes in as an
    // instance ID, and Continue compares the resulting object with m_Owner.
    record->Retain();
    DelayedCallManagerInstance().ScheduleCall(&Continue, record->m_Owner->GetInstanceID(), record, &Release, mode,
                                              delay, 0.0f);
}

void CoroutineRecord::WaitForOperation(AsyncOperation* operation)
{
    // Two references are taken: this one on the record, dropped through Release, and one on the
    // operation, dropped by EndOperationWait.
    Retain();
    operation->SetCoroutineCallback(&Continue, m_Owner, this, &Release);
    m_Operation = operation;
    operation->Retain();
}

void CoroutineRecord::Continue(Object* object, void* userData)
{
    auto* record = static_cast<CoroutineRecord*>(userData);
    // Whatever the record waited for has come: an operation wait ends here,
    // so a later wait on another operation does not leak this one.
    record->EndOperationWait();
    if (object != nullptr && object == record->m_Owner)
        Step(record);
    else
        ErrorString("Coroutine continue failure");
}

void CoroutineRecord::Release(void* userData)
{
    auto* record = static_cast<CoroutineRecord*>(userData);
    if (--record->m_ReferenceCount > 0)
        return;
    record->m_Done = true;
    if (CoroutineRecord* waiter = record->m_Waiter) {
        // A coroutine waiting for one that ends without finishing is never resumed.
        record->m_Waiter = nullptr;
        // Cleared before the nested Release, so the waiter's own teardown does not reach back into
        // this record. If that was its last hold it ends too, and so on along a chain of waiters.
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    if (CoroutineRecord* waitingFor = record->m_WaitingFor) {
        waitingFor->m_Waiter = nullptr;
        record->m_WaitingFor = nullptr;
    }
    record->Unlink();
    record->EndOperationWait();
    ScriptApi::FreeHandle(record->m_EnumeratorHandle);
    // The destructor frees this field as well; zeroing it keeps the same handle from being freed
    // twice.
    record->m_EnumeratorHandle = 0;
    if (!record->m_HeldByScript)
        delete record;
}

void CoroutineRecord::ReleaseFromScript(CoroutineRecord* record)
{
    if (record == nullptr || !record->m_HeldByScript)
        return;
    // Holds remain, so the coroutine is still in use: losing its script object does not stop it.
    if (record->m_ReferenceCount != 0) {
        record->m_HeldByScript = false;  // the last release deletes it
        return;
    }
    if (record->IsInList()) {
        ErrorString("coroutine->IsInList()");
        record->Unlink();
    }
    delete record;
}

void CoroutineRecord::Stop()
{
    Unlink();
    m_Owner = nullptr;
    // Either wait took one hold, given back here after the wait is undone. Release may delete this
    // object, so no member may be used after it.
    if (m_WaitingFor != nullptr) {
        EndWaitForCoroutine();
        Release(this);
    } else if (m_Operation != nullptr) {
        // The operation must not call back (nor release again) later.
        m_Operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        Release(this);
    }
}

void CoroutineRecord::EndOperationWait()
{
    AsyncOperation* operation = m_Operation;
    if (operation == nullptr)
        return;
    // Cleared before the reference is dropped: a second call finds null and returns, so Continue
    // and Release can both call this.
    m_Operation = nullptr;
    if (operation->HasCoroutineCallback())
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    operation->DropReference();
}

void CoroutineRecord::EndWaitForCoroutine()
{
    m_WaitingFor->m_Waiter = nullptr;
    m_WaitingFor = nullptr;
}

// ---- List membership ----

void CoroutineRecord::Unlink()
{
    if (m_List == nullptr)
        return;
    // In a list A, B, C, unlinking B joins A and C, and unlinking A makes B the first; unlinking a
    // sole record leaves both ends null.
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        m_List->m_First = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    else
        m_List->m_Last = m_Previous;
    m_List = nullptr;
    m_Previous = nullptr;
    m_Next = nullptr;
}

// ---- Script side ----

ScriptObject* WrapCoroutineForScript(CoroutineRecord* record)
{
    if (record == nullptr)
        return nullptr;
    const CommonScriptClasses* common = FindCommonScriptClasses();
    ScriptObject* object = common == nullptr ? nullptr : ScriptApi::NewObject(common->coroutine);
    if (object == nullptr)
        return nullptr;
    // From here the last Release leaves the record allocated, and deleting it falls to
    // ReleaseFromScript.
    record->SetHeldByScript();
    FirstField<CoroutineRecord*>(object) = record;
    return object;
}

namespace {

void Coroutine_ReleaseCoroutine(ScriptObject* self)
{
    CoroutineRecord* record = FirstField<CoroutineRecord*>(self);
    // Cleared first, so a second call passes null, which ReleaseFromScript ignores.
    FirstField<CoroutineRecord*>(self) = nullptr;
    CoroutineRecord::ReleaseFromScript(record);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine);
