#pragma once

// Calls of a toolkit class's virtual operations: each slot is the method the
// target's class uses for one operation the base class declares, looked up
// by name once per class and then called through its invoker. A method
// whose class registered its typed body (PELK_NATIVE_BODY) is called
// directly, so value results are not boxed on the per-frame paths.
//
// A null target raises "System"."NullReferenceException"; a slot that a
// class leaves abstract raises "System"."MissingMethodException" naming the
// class and the operation. Main thread only.

#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptClassRegistration.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Pelk {

// Typed bodies of registered methods, keyed by the invoker their
// registration made; filled by static registrations before any call.
class PelkNativeBodies {
public:
    using Body = void (*)();
    static void Add(ScriptInvoker invoker, Body body);
    static Body Find(ScriptInvoker invoker);
};

class PelkVirtualSlots {
public:
    static constexpr int kMaxSlots = 24;
    using BaseClass = ScriptClass* (*)();

    // `slotNames` are the base class's virtual operations in slot order; the
    // array must outlive the table (a static one).
    // Constant: a table at namespace scope is ready before any static
    // registration runs and costs no initialisation test per call.
    constexpr PelkVirtualSlots(BaseClass baseClass, const char* const* slotNames, int slotCount)
        : m_BaseClass(baseClass), m_SlotNames(slotNames), m_SlotCount(slotCount)
    {
    }

    // The method's result: an object, or a boxed value (see ValueOf).
    ScriptObject* Call(ScriptObject* target, int slot, void** args);

    // The slot called with typed arguments and result: directly when the
    // implementation registered its typed body, else through its invoker.
    template <class R, class... A>
    R CallTyped(ScriptObject* target, int slot, A... arguments)
    {
        if (target != nullptr)
            if (PelkNativeBodies::Body body = Resolve(target, slot).body)
                return reinterpret_cast<R (*)(ScriptObject*, A...)>(body)(target, arguments...);
        void* slots[] = {ArgumentSlot(arguments)..., nullptr};
        ScriptObject* result = Call(target, slot, slots);
        if constexpr (std::is_void_v<R>)
            (void)result;
        else if constexpr (std::is_pointer_v<R>)
            return static_cast<R>(result);
        else
            return ValueOf<R>(result);
    }

    // The typed body the target's class registered for the slot's method,
    // null when it registered none (then CallTyped goes through the invoker).
    PelkNativeBodies::Body NativeBodyOf(ScriptObject* target, int slot) { return Resolve(target, slot).body; }

    // Whether the target's class uses another method for the slot than the
    // base class does.
    bool Overrides(ScriptObject* target, int slot)
    {
        return Resolve(target, slot).method != Resolve(BaseClassRecord(), slot).method;
    }

    template <class T>
    static T ValueOf(ScriptObject* boxed)
    {
        return *static_cast<const T*>(ScriptRuntime::Unbox(boxed));
    }

private:
    struct Entry {
        ScriptMethod* method = nullptr;
        PelkNativeBodies::Body body = nullptr;
    };
    using Implementations = std::array<Entry, kMaxSlots>;

    template <class A>
    static void* ArgumentSlot(A& argument)
    {
        if constexpr (std::is_pointer_v<A>)
            return const_cast<void*>(static_cast<const void*>(argument));
        else
            return static_cast<void*>(&argument);
    }
    // The target class's slots are resolved on its first call; later calls
    // find them at the class's hashed place in an open-addressed table.
    const Entry& Resolve(ScriptObject* target, int slot) { return Resolve(target->GetClass(), slot); }
    const Entry& Resolve(ScriptClass* klass, int slot)
    {
        if (m_Mask != 0)
            for (size_t place = PlaceOf(klass, m_Mask); m_Classes[place] != nullptr; place = (place + 1) & m_Mask)
                if (m_Classes[place] == klass)
                    return m_Resolved[place][static_cast<size_t>(slot)];
        return AddClass(klass)[static_cast<size_t>(slot)];
    }
    ScriptClass* BaseClassRecord()
    {
        if (m_Base == nullptr)
            m_Base = m_BaseClass();
        return m_Base;
    }
    // A class's first call: its slots resolved and stored.
    const Implementations& AddClass(ScriptClass* klass);
    Implementations ResolveClass(ScriptClass* klass);
    static size_t PlaceOf(const ScriptClass* klass, size_t mask)
    {
        // Class records are heap blocks: their low bits carry no information.
        const auto bits = reinterpret_cast<uintptr_t>(klass);
        return static_cast<size_t>((bits >> 4) ^ (bits >> 12)) & mask;
    }
    void Grow();
    // Into the first free place from the class's own (the table has room).
    Implementations& Insert(ScriptClass* klass, const Implementations& methods);

    BaseClass m_BaseClass;
    ScriptClass* m_Base = nullptr;  // m_BaseClass's answer, once asked
    const char* const* m_SlotNames;
    int m_SlotCount;
    // The classes and their slots at the same places: power-of-two sized,
    // never more than half full. The classes are probed on their own, so a
    // lookup reads one or two cache lines.
    std::vector<ScriptClass*> m_Classes;
    std::vector<Implementations> m_Resolved;
    size_t m_Mask = 0;  // the tables' size less one; 0 while they are empty
    size_t m_ResolvedCount = 0;
};

// The typed body of a registered method: what CallTyped calls in place of
// the invoker.
template <auto Fn, class Signature = decltype(Fn)>
struct PelkNativeBody;
template <auto Fn, class R, class C, class... A>
struct PelkNativeBody<Fn, R (C::*)(A...)> {
    static R Call(ScriptObject* self, A... arguments) { return (static_cast<C*>(self)->*Fn)(arguments...); }
    PelkNativeBody()
    {
        PelkNativeBodies::Add(&ScriptReflection::Invoke<Fn>::Call, reinterpret_cast<PelkNativeBodies::Body>(&Call));
    }
};

}  // namespace Pelk

// Registers Class::method's typed body, at namespace scope next to the
// class's registration.
#define PELK_NATIVE_BODY(Class, method)                                                            \
    static const ::Pelk::PelkNativeBody<&Class::method> ORVANE_SCRIPT_CONCAT(s_PelkNativeBody, __COUNTER__)
