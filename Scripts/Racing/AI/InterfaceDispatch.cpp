/*
 * Turns a slot number into the method that a target's class runs for it, then either invokes that
 * method or tells whether it is the interface's own body. Both paths check the target for null
 * before asking for its class, then read the slot from a table that is built the first time a
 * class is met and kept in m_Resolved.
 */
#include "Scripts/Racing/AI/InterfaceDispatch.h"

#include <string>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

InterfaceDispatch::InterfaceDispatch(const char* interfaceName, const char* const* slotNames, int slotCount)
    : m_InterfaceName(interfaceName), m_SlotNames(slotNames), m_SlotCount(slotCount)
{
}

const InterfaceDispatch::Implementations& InterfaceDispatch::ImplementationsOf(ScriptClass* interface,
                                                                               ScriptClass* klass)
{
    for (const auto& [known, methods] : m_Resolved)
        if (known == klass)
            return methods;
    // Slots whose name the interface does not declare stay null. The slot count must not exceed
    // kMaxSlots, the size of this array.
    Implementations methods{};
    for (int slot = 0; slot < m_SlotCount; ++slot)
        if (ScriptMethod* declared = interface->FindMethod(m_SlotNames[slot], -1, kSearchThisClassOnly))
            methods[static_cast<size_t>(slot)] = klass->ImplementationOf(declared);
    m_Resolved.emplace_back(klass, methods);
    // The reference holds until another new class is appended, so callers copy the slot's pointer
    // out at once.
    return m_Resolved.back().second;
}

bool InterfaceDispatch::RunsDeclared(ScriptClass* interface, ScriptObject* target, int slot)
{
    if (target == nullptr)
        RaiseScriptError("NullReferenceException", "Object reference not set to an instance of an object");
    const ScriptMethod* method = ImplementationsOf(interface, target->GetClass())[static_cast<size_t>(slot)];
    return method != nullptr && method->Class() == interface;
}

ScriptObject* InterfaceDispatch::Call(ScriptClass* interface, ScriptObject* target, int slot, void** args)
{
    if (target == nullptr)
        RaiseScriptError("NullReferenceException", "Object reference not set to an instance of an object");
    ScriptMethod* method = ImplementationsOf(interface, target->GetClass())[static_cast<size_t>(slot)];
    if (method == nullptr)
        RaiseScriptError("MissingMethodException",
                         std::string("The ") + m_InterfaceName + " does not implement " + m_SlotNames[slot]);
    // What the method throws comes back in raised and is raised again below, so a failed call
    // never returns a result.
    ScriptObject* raised = nullptr;
    ScriptObject* result = ScriptRuntime::Get().Invoke(method, target, args, &raised);
    if (raised != nullptr)
        RaiseScriptException(raised);
    return result;
}

}  // namespace Racing
