// Starting and stopping a script component's coroutines; the records run
// themselves (CoroutineRecord).
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/CoroutineRecord.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

// The IEnumerator method of that name, implemented by the enumerator's class.
ScriptMethod* EnumeratorMethod(ScriptObject* enumerator, const char* name)
{
    if (enumerator == nullptr)
        return nullptr;
    // The method is looked up on the interface and then resolved for the object's class. This also
    // finds explicit interface implementations, whose names on the class differ from the plain
    // name.
    ScriptClass* interface = ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System.Collections", "IEnumerator");
    ScriptMethod* declared = interface == nullptr ? nullptr : ScriptApi::FindMethod(interface, name, 0, 0);
    return declared == nullptr ? nullptr : ScriptApi::ObjectVirtualMethod(enumerator, declared);
}

bool MethodIsNamed(const CoroutineRecord& record, const char* name)
{
    // A coroutine started from a bare enumerator has no method, so no name matches it.
    return record.GetMethod() != nullptr && std::strcmp(ScriptApi::MethodName(record.GetMethod()), name) == 0;
}

bool PendingRecordHasMethodNamed(void* userData, void* name)
{
    // Predicates for CancelCalls: the first argument is the record a delayed call was filed with,
    // the second the value handed to CancelCalls.
    return MethodIsNamed(*static_cast<CoroutineRecord*>(userData), static_cast<const char*>(name));
}

bool PendingRecordRuns(void* userData, void* enumerator)
{
    // Compares identity: two enumerators produced by the same method are different coroutines.
    return static_cast<CoroutineRecord*>(userData)->GetEnumerator() == enumerator;
}

bool PendingRecordIs(void* userData, void* record)
{
    return userData == record;
}

// Without the manager there are no delayed resumes to cancel, and the stop functions go straight
// to the record.
bool HasDelayedCalls() { return HasManagerInSlot(kDelayedCallManagerSlot); }

}  // namespace

CoroutineRecord* ScriptBehaviour::StartCoroutineFromEnumerator(ScriptObject* enumerator, ScriptMethod* method)
{
    ScriptMethod* moveNext = EnumeratorMethod(enumerator, "MoveNext");
    ScriptMethod* getCurrent = EnumeratorMethod(enumerator, "get_Current");
    // Both methods are required; a null enumerator also ends here, since EnumeratorMethod gives
    // null for it.
    if (moveNext == nullptr || getCurrent == nullptr) {
        if (method != nullptr)
            LogString(PrintfToString("Coroutine '%s' couldn't be started!", ScriptApi::MethodName(method)).c_str(),
                      GetInstanceID());
        else
            LogString("Coroutine couldn't be started!", GetInstanceID());
        return nullptr;
    }
    auto* record = new CoroutineRecord(enumerator, method, moveNext, getCurrent, this);
    // Listed before the first step, because that step runs script code which may itself ask to
    // stop this coroutine.
    m_Coroutines.PushBack(*record);
    CoroutineRecord::Step(record);
    // Read before the release, which may delete the record. A count of 1 is the starter's hold
    // alone: the coroutine has ended, the release frees it and null is returned. With 2, something
    // such as a pending resume still holds it, so the pointer remains usable.
    const int32_t holds = record->GetReferenceCount();
    CoroutineRecord::Release(record);  // the starter's hold
    return holds < 2 ? nullptr : record;
}

ScriptObject* ScriptBehaviour::StartCoroutineAuto(ScriptObject* enumerator)
{
    if (!IsGameObjectActive()) {
        ErrorString(PrintfToString("Coroutine couldn't be started because the the game object '%s' is inactive!",
                                   GetName())
                        .c_str(),
                    GetInstanceID());
        return nullptr;
    }
    // With no method recorded, this coroutine can be stopped by enumerator or record but not by
    // name.
    return WrapCoroutineForScript(StartCoroutineFromEnumerator(enumerator, nullptr));
}

CoroutineRecord* ScriptBehaviour::StartCoroutineByName(const char* name, ScriptObject* argument)
{
    // Gives the lookup and the messages below a string to work with.
    if (name == nullptr)
        name = "";
    if (!IsGameObjectActive()) {
        ErrorString(PrintfToString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                   name, GetName())
                        .c_str(),
                    GetInstanceID());
        return nullptr;
    }
    ScriptMethod* method = FindMethod(name);
    if (method == nullptr) {
        ErrorString(PrintfToString("Coroutine '%s' couldn't be started!", name).c_str(), GetInstanceID());
        return nullptr;
    }
    // Null from here need not be an error: the method may return no enumerator, or its coroutine
    // may finish in the first step.
    return InvokeAndStartCoroutine(method, argument);
}

void ScriptBehaviour::StopCoroutineByName(const char* name)
{
    if (name == nullptr)
        return;
    // Cancels the pending resumes of every match on this component. The const_cast only fits the
    // untyped parameter; the predicate just reads the name.
    if (HasDelayedCalls())
        DelayedCallManagerInstance().CancelCalls(GetInstanceID(), &CoroutineRecord::Continue,
                                                 &PendingRecordHasMethodNamed, const_cast<char*>(name));
    // The list is read after the cancelling, which may have dropped records from it. This pass
    // reaches a coroutine that was not waiting for a delayed resume.
    for (CoroutineRecord* record = m_Coroutines.First(); record != nullptr; record = record->NextInList())
        if (MethodIsNamed(*record, name)) {
            record->Stop();
            // Leaving at once means the record's list link is not followed after Stop.
            return;
        }
}

void ScriptBehaviour::StopCoroutineByEnumerator(ScriptObject* enumerator)
{
    if (enumerator == nullptr)
        return;
    // One enumerator can have several records if it was started more than once; all their pending
    // resumes are cancelled, while the loop below stops one record.
    if (HasDelayedCalls())
        DelayedCallManagerInstance().CancelCalls(GetInstanceID(), &CoroutineRecord::Continue, &PendingRecordRuns,
                                                 enumerator);
    for (CoroutineRecord* record = m_Coroutines.First(); record != nullptr; record = record->NextInList())
        if (record->GetEnumerator() == enumerator) {
            record->Stop();
            return;
        }
}

void ScriptBehaviour::StopCoroutine(CoroutineRecord* record)
{
    if (record == nullptr || record->IsDone())
        return;
    // Cancelling the pending resume may drop the last hold: keep the record
    // alive until it is stopped.
    record->Retain();
    // Matches by record identity, so the component's other coroutines keep their resumes.
    if (HasDelayedCalls())
        DelayedCallManagerInstance().CancelCalls(GetInstanceID(), &CoroutineRecord::Continue, &PendingRecordIs,
                                                 record);
    record->Stop();
    // Gives back the hold taken above; the record may be gone after this.
    CoroutineRecord::Release(record);
}
