#pragma once

// Calls of a toolkit class's virtual operations: each slot is the method the
// target's class uses for one operation the base class declares, looked up
// by name once per class and then called through its invoker. The result
// is what the invoker returns: an object, or a boxed value (ValueOf).
//
// A null target raises "System"."NullReferenceException"; a slot that a
// class leaves abstract raises "System"."MissingMethodException" naming the
// class and the operation. Main thread only.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Pelk {

class PelkVirtualSlots {
public:
    static constexpr int kMaxSlots = 24;
    using BaseClass = ScriptClass* (*)();

    // `slotNames` are the base class's virtual operations in slot order; the
    // array must outlive the table (a static one).
    PelkVirtualSlots(BaseClass baseClass, const char* const* slotNames, int slotCount);

    ScriptObject* Call(ScriptObject* target, int slot, void** args);

    template <class T>
    static T ValueOf(ScriptObject* boxed)
    {
        return *static_cast<const T*>(ScriptRuntime::Unbox(boxed));
    }

private:
    using Implementations = std::array<ScriptMethod*, kMaxSlots>;

    const Implementations& ImplementationsOf(ScriptClass* klass);

    BaseClass m_BaseClass;
    const char* const* m_SlotNames;
    int m_SlotCount;
    std::vector<std::pair<ScriptClass*, Implementations>> m_Resolved;
};

}  // namespace Pelk
