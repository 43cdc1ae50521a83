#pragma once

#include <cstddef>
#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/CallBase.h"

class ScriptClass;
class ScriptMethod;

namespace OrvaneEngine {

class CallList;
class StoredCall;
class StoredCallGroup;

// A serializable list of listeners that a script component exposes as a
// field: stored calls, saved with the component and turned into listeners
// (their methods found by name) the first time the event fires after it was
// made or loaded, and run-time listeners that scripts add and remove. An
// invocation calls the stored calls first, then the run-time listeners.
// Main thread only.
//
// Stored calls come from data, which may come from a downloaded bundle, so
// they reach only the instance methods that game script classes register:
// never a static method, never a method of the engine's own script classes.
class ScriptEventBase : public ScriptObject {
public:
    // Makes the listener for a stored call of mode 0 (the event's own arguments).
    using MakeCall = CallBase* (*)(ScriptObject* target, ScriptMethod* method);

    // ---- Serialization callbacks (called by the engine) ----
    // Records the type name.
    void OnBeforeSerialize();
    // Marks the stored calls dirty and records the type name again.
    void OnAfterDeserialize();

    // Drops the listeners made from stored calls; the next invocation makes them again.
    void MarkStoredCallsDirty();
    void RebuildIfDirty();

    void AddListenerCall(CallBase* call);
    // Removes every run-time listener calling the callee on the target.
    void RemoveListenerCalls(ScriptObject* target, ScriptDelegate::Callee callee);
    // Rebuilds when dirty, then calls every listener with the arguments.
    void InvokeWithArguments(Array<ScriptObject*>* arguments);

    // ---- Finding the methods of stored calls ----
    ScriptMethod* ResolveStoredCall(StoredCall* call);
    // By argument mode (see StoredCall); null for other modes and when the
    // target has no fitting method.
    ScriptMethod* ResolveMethod(ScriptString* name, ScriptObject* target, int32_t mode,
                                ScriptClass* objectArgumentType);
    // The first instance method of the name taking exactly the parameters,
    // looked for in the object's class and then its bases, among the methods
    // game script classes register. A null object raises
    // "System"."NullReferenceException".
    static ScriptMethod* FindCompatibleMethod(ScriptObject* object, ScriptString* name,
                                              const CallSignature& parameters);
    ScriptMethod* FindMethodForEvent(ScriptString* name, ScriptObject* target);
    CallBase* MakeCallForEvent(ScriptObject* target, ScriptMethod* method);
    // The class an object argument's stored type name names ("Namespace.Name"
    // with an optional ", Assembly"; without one the engine's script assembly
    // is searched, then the core library), or the engine object base class
    // when the name is empty or names no known class.
    static ScriptClass* ResolveObjectArgumentType(ScriptString* typeName);

    StoredCallGroup* GetStoredCallGroup() { return m_StoredCallGroup; }
    CallList* GetCallList() { return m_Calls; }
    // The assembly-qualified name of the event's class, as last recorded.
    ScriptString* get_typeName() { return m_TypeName; }
    // "<class> <class>": the object's default text, a space, the class's full name.
    ScriptString* ToString();

protected:
    // Dirty, without listeners, with an argument array for the signature.
    ScriptEventBase(const CallSignature& signature, MakeCall makeCall);

    // Element `index` of the reused argument array becomes the object.
    void SetArgument(int32_t index, ScriptObject* object);
    // Element `index` becomes the value of the value-type class; its box is
    // made once and overwritten by later invocations.
    void SetArgumentValue(int32_t index, ScriptClass* valueClass, const void* value, size_t size);
    Array<ScriptObject*>* Arguments() { return m_Arguments; }

private:
    ORVANE_SCRIPT_ACCESS;

    void RecordTypeName();

    CallList* m_Calls = nullptr;
    StoredCallGroup* m_StoredCallGroup = nullptr;
    ScriptString* m_TypeName = nullptr;
    bool m_StoredCallsDirty = true;
    Array<ScriptObject*>* m_Arguments = nullptr;
    CallSignature m_Signature;
    MakeCall m_MakeCall = nullptr;
};

}  // namespace OrvaneEngine
