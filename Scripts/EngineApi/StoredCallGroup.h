#pragma once

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

class CallList;
class ScriptEventBase;
class StoredCall;

// The stored calls of one event, in their stored order.
class StoredCallGroup : public ScriptObject {
public:
    StoredCallGroup();

    int32_t get_Count() const { return m_Calls == nullptr ? 0 : m_Calls->get_Count(); }
    StoredCall* GetCall(int32_t index) { return (*m_Calls)[index]; }
    // Adds a listener to the call list for each usable stored call that
    // gives one, in order; the others are skipped without a report.
    void RegisterInto(CallList* calls, ScriptEventBase* event);

private:
    ORVANE_SCRIPT_ACCESS;

    System::Collections::Generic::List<StoredCall*>* m_Calls = nullptr;
};

}  // namespace OrvaneEngine
