#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class ScriptClass;
class ScriptMethod;
class ScriptObject;

namespace OrvaneEngine::CanvasUI {

// One operation of a script interface, called on an object that implements
// it: the method each class implements the operation with is looked up on
// the first call for that class. A null receiver raises
// "System"."NullReferenceException", a class without the method
// "System"."MissingMethodException"; what the method raises passes on.
// Main thread only.
class InterfaceOperation {
public:
    InterfaceOperation(const char* name, int32_t argumentCount) : m_Name(name), m_ArgumentCount(argumentCount) {}

    // The method's result (boxed for a value type; null for void).
    ScriptObject* Call(ScriptClass* declaringInterface, ScriptObject* receiver, void** arguments);

private:
    ScriptMethod* ImplementationIn(ScriptClass* declaringInterface, ScriptClass* klass);

    const char* m_Name;
    int32_t m_ArgumentCount;
    std::vector<std::pair<ScriptClass*, ScriptMethod*>> m_Resolved;
};

}  // namespace OrvaneEngine::CanvasUI
