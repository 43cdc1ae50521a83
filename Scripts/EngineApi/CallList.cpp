/*
 * Keeps a script event's stored and run-time listeners in separate lists and invokes them through
 * a shared snapshot list. InvokeAll appends both lists to the snapshot, runs just the part it
 * appended, and a SnapshotRange trims that part off when the call ends.
 */
#include "Scripts/EngineApi/CallList.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CallBase.h"

namespace OrvaneEngine {

namespace {

using Calls = System::Collections::Generic::List<CallBase*>;

// Drops the entries from `count` on (their slots cleared for the collector).
void TrimTo(Calls* calls, int32_t count)
{
    // The slots are cleared while _size still covers them; lowering it first would end the loop at
    // once.
    for (int32_t i = count; i < calls->_size; ++i)
        (*calls)[i] = nullptr;
    calls->_size = count;
    // Marks the list as changed, which is how a List enumerator notices a modification.
    ++calls->_version;
}

void Append(Calls* to, Calls* from)
{
    const int32_t count = from->get_Count();
    for (int32_t i = 0; i < count; ++i)
        to->Add((*from)[i]);
}

// Trims the executing snapshot back to where an invocation found it.
class SnapshotRange {
public:
    SnapshotRange(Calls* snapshot, int32_t begin) : m_Snapshot(snapshot), m_Begin(begin) {}
    // A copy would trim the same snapshot a second time from its own destructor.
    SnapshotRange(const SnapshotRange&) = delete;
    SnapshotRange& operator=(const SnapshotRange&) = delete;
    ~SnapshotRange() { TrimTo(m_Snapshot, m_Begin); }

private:
    Calls* m_Snapshot;
    int32_t m_Begin;
};

}  // namespace

CallList* CallList::New()
{
    CallList* list = NewScriptObject<CallList>();
    list->m_StoredCalls = NewScriptObject<Calls>();
    list->m_RuntimeCalls = NewScriptObject<Calls>();
    list->m_Executing = NewScriptObject<Calls>();
    return list;
}

void CallList::AddStoredCall(CallBase* call) { m_StoredCalls->Add(call); }

void CallList::AddRuntimeCall(CallBase* call) { m_RuntimeCalls->Add(call); }

void CallList::RemoveRuntimeCalls(ScriptObject* target, ScriptDelegate::Callee callee)
{
    // Compacts in place: with A, B, C and B matching, C moves into slot 1, kept ends at 2 and the
    // last slot is trimmed. kept never passes i, so no unread entry is overwritten.
    int32_t kept = 0;
    const int32_t count = m_RuntimeCalls->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        CallBase* call = (*m_RuntimeCalls)[i];
        if (!call->Matches(target, callee))
            (*m_RuntimeCalls)[kept++] = call;
    }
    TrimTo(m_RuntimeCalls, kept);
}

void CallList::ClearStoredCalls() { TrimTo(m_StoredCalls, 0); }

void CallList::InvokeAll(Array<ScriptObject*>* arguments)
{
    // Not zero in a nested call: if the outer call runs entries 0 to 2, the inner one begins at 3
    // and trims back to 3.
    const int32_t begin = m_Executing->get_Count();
    // Set up before the appends so that a failure during them is trimmed too.
    SnapshotRange range(m_Executing, begin);
    Append(m_Executing, m_StoredCalls);
    Append(m_Executing, m_RuntimeCalls);
    const int32_t end = m_Executing->get_Count();
    // Reads the list anew on each pass, since a nested call may have grown it in the meantime.
    for (int32_t i = begin; i < end; ++i)
        (*m_Executing)[i]->Invoke(arguments);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::CallList, System::Object, PRIVATE_FIELD(m_StoredCalls), PRIVATE_FIELD(m_RuntimeCalls),
                    PRIVATE_FIELD(m_Executing));
