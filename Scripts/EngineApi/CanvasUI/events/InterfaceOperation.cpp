#include "Scripts/EngineApi/CanvasUI/events/InterfaceOperation.h"

#include <string>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine::CanvasUI {

ScriptObject* InterfaceOperation::Call(ScriptClass* declaringInterface, ScriptObject* receiver, void** arguments)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    if (receiver == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "Object reference not set to an instance of an object");
    ScriptMethod* method = ImplementationIn(declaringInterface, receiver->GetClass());
    if (method == nullptr)
    {
        const std::string message = receiver->GetClass()->FullName() + " does not implement " + m_Name;
        runtime.Raise(runtime.CorlibImage(), "System", "MissingMethodException", message.c_str());
    }
    ScriptObject* raised = nullptr;
    ScriptObject* result = runtime.Invoke(method, receiver, arguments, &raised);
    if (raised != nullptr)
        RaiseScriptException(raised);
    return result;
}

ScriptMethod* InterfaceOperation::ImplementationIn(ScriptClass* declaringInterface, ScriptClass* klass)
{
    for (const auto& [known, method] : m_Resolved)
        if (known == klass)
            return method;
    ScriptMethod* declared = declaringInterface->FindMethod(m_Name, m_ArgumentCount, kSearchThisClassOnly);
    ScriptMethod* method = declared == nullptr ? nullptr : klass->ImplementationOf(declared);
    m_Resolved.emplace_back(klass, method);
    return method;
}

}  // namespace OrvaneEngine::CanvasUI
