/*
 * Holds the out-of-line half of the per-class method tables. A class not yet in the table goes
 * through AddClass, which has ResolveClass look up all its slots at once and Insert store them,
 * after Grow if the table would pass half full. ResolveClass also asks PelkNativeBodies for typed
 * bodies, matched by invoker. Call is the boxed route and raises script exceptions for null
 * targets and empty slots.
 */
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"

#include <string>

#include "ScriptRuntime/ScriptException.h"

namespace Pelk {

namespace {

std::vector<std::pair<ScriptInvoker, PelkNativeBodies::Body>>& NativeBodies()
{
    // Local to the function so it is constructed on first use, whatever order the static
    // registrations of different files run in.
    static std::vector<std::pair<ScriptInvoker, PelkNativeBodies::Body>> bodies;
    return bodies;
}

}  // namespace

void PelkNativeBodies::Add(ScriptInvoker invoker, Body body) { NativeBodies().emplace_back(invoker, body); }

PelkNativeBodies::Body PelkNativeBodies::Find(ScriptInvoker invoker)
{
    for (const auto& [known, body] : NativeBodies())
        if (known == invoker)
            return body;
    return nullptr;
}

void PelkVirtualSlots::Grow()
{
    std::vector<ScriptClass*> classes = std::move(m_Classes);
    std::vector<Implementations> resolved = std::move(m_Resolved);
    // Doubling from 16 keeps the size a power of two, so m_Mask (15, 31, ...) can wrap an index.
    // m_Mask must be set before Insert runs, which places by it.
    const size_t size = classes.empty() ? 16 : classes.size() * 2;
    m_Classes.assign(size, nullptr);
    m_Resolved.assign(size, Implementations{});
    m_Mask = size - 1;
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] != nullptr)
            Insert(classes[i], resolved[i]);
}

PelkVirtualSlots::Implementations& PelkVirtualSlots::Insert(ScriptClass* klass, const Implementations& methods)
{
    size_t place = PlaceOf(klass, m_Mask);
    while (m_Classes[place] != nullptr)
        place = (place + 1) & m_Mask;
    m_Classes[place] = klass;
    m_Resolved[place] = methods;
    return m_Resolved[place];
}

PelkVirtualSlots::Implementations PelkVirtualSlots::ResolveClass(ScriptClass* klass)
{
    ScriptClass* base = BaseClassRecord();
    Implementations methods{};
    for (int slot = 0; slot < m_SlotCount; ++slot)
        if (ScriptMethod* declared = base->FindMethod(m_SlotNames[slot], -1, kSearchThisClassOnly))
        {
            // A slot whose name the base class does not declare keeps its null entry, and Call
            // then raises for it.
            ScriptMethod* method = klass->ImplementationOf(declared);
            ScriptInvoker invoker = method != nullptr ? method->Invoker() : nullptr;
            methods[static_cast<size_t>(slot)] = {method, invoker != nullptr ? PelkNativeBodies::Find(invoker) : nullptr};
        }
    return methods;
}

const PelkVirtualSlots::Implementations& PelkVirtualSlots::AddClass(ScriptClass* klass)
{
    const Implementations methods = ResolveClass(klass);
    // With 16 places the ninth class grows the table, as (8 + 1) * 2 is 18. The free places also
    // end the probe for an unknown class.
    if ((m_ResolvedCount + 1) * 2 > m_Classes.size())
        Grow();
    ++m_ResolvedCount;
    return Insert(klass, methods);
}

ScriptObject* PelkVirtualSlots::Call(ScriptObject* target, int slot, void** args)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    if (target == nullptr)
        runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                      "Object reference not set to an instance of an object");
    ScriptMethod* method = Resolve(target, slot).method;
    if (method == nullptr || method->Invoker() == nullptr)
    {
        const std::string text =
            std::string(target->GetClass()->Name()) + " does not implement " + m_SlotNames[slot];
        runtime.Raise(runtime.CorlibImage(), "System", "MissingMethodException", text.c_str());
    }
    return method->Invoker()(runtime, target, args);
}

}  // namespace Pelk
