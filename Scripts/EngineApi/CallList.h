#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptDelegate.h"

namespace OrvaneEngine {

class CallBase;

// The listeners of one script event: those made from its stored calls and
// those added at run time. InvokeAll calls the stored ones first, in their
// stored order, then the run-time ones in the order they were added.
//
// Each invocation copies its listeners to the end of the executing snapshot
// and runs only that range, which it trims again on every way out (an
// exception included). So listeners added or removed meanwhile take effect
// from the next invocation, a re-entrant invocation runs only its own
// listeners, and a listener's exception leaves nothing behind for the next
// invocation.
class CallList : public ScriptObject {
public:
    static CallList* New();

    void AddStoredCall(CallBase* call);
    void AddRuntimeCall(CallBase* call);
    // Removes every run-time listener that matches (target, callee); listeners
    // made from stored calls are never removed this way.
    void RemoveRuntimeCalls(ScriptObject* target, ScriptDelegate::Callee callee);
    void ClearStoredCalls();
    int32_t StoredCallCount() const { return m_StoredCalls->get_Count(); }
    int32_t RuntimeCallCount() const { return m_RuntimeCalls->get_Count(); }
    // Exceptions of a listener propagate; the later listeners are not called.
    void InvokeAll(Array<ScriptObject*>* arguments);

private:
    ORVANE_SCRIPT_ACCESS;
    using Calls = System::Collections::Generic::List<CallBase*>;

    Calls* m_StoredCalls;
    Calls* m_RuntimeCalls;
    Calls* m_Executing;
};

}  // namespace OrvaneEngine
