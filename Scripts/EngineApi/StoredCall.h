#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"

class ScriptMethod;

namespace OrvaneEngine {

class CallArguments;
class CallBase;
class ScriptEventBase;

// A listener saved with the component that owns the event: a target engine
// object, the name of a method of its script class, an argument mode and a
// fixed argument. Argument modes: 0 the event's own arguments, 1 none, 2 the
// object argument, 3 int, 4 float, 5 string, 6 bool. Call state 0 is off;
// 1 and 2 are called at run time.
class StoredCall : public ScriptObject {
public:
    StoredCall();

    Object* get_targetObject() const { return m_Target; }
    ScriptString* get_method() const { return m_MethodName; }
    int32_t get_callMode() const { return m_Mode; }
    CallArguments* get_callArguments() const { return m_Arguments; }

    // The target is a live engine object and a method is named.
    bool IsUsable();
    // The listener for the event, or null when the call is off, its method
    // is not found or its mode is not one of the above (or lacks its
    // argument record).
    CallBase* BuildRuntimeCall(ScriptEventBase* event);
    // The listener passing the record's object argument (see ObjectArgumentCall).
    static CallBase* BuildObjectArgumentCall(Object* target, ScriptMethod* method, CallArguments* arguments);

private:
    ORVANE_SCRIPT_ACCESS;

    Object* m_Target = nullptr;
    ScriptString* m_MethodName = nullptr;
    int32_t m_Mode = 0;
    CallArguments* m_Arguments = nullptr;
    int32_t m_CallState = 2;
};

}  // namespace OrvaneEngine
