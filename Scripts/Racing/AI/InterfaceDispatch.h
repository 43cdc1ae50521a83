#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Racing {

// Calls through a script interface: a pointer to the interface is the
// implementing component itself, and each operation runs the implementing
// class's method, looked up once per class. A null target raises
// "System"."NullReferenceException", a class without the method
// "System"."MissingMethodException"; what the method raises passes on.
class InterfaceDispatch {
public:
    static constexpr int kMaxSlots = 16;

    // `slotNames` are the interface's operations in slot order; the array
    // must outlive the dispatcher (a static table).
    InterfaceDispatch(const char* interfaceName, const char* const* slotNames, int slotCount);

    // The method's result: an object, or a boxed value (see ValueOf).
    ScriptObject* Call(ScriptClass* interface, ScriptObject* target, int slot, void** args);

    // Whether the target's class runs the operation's declared body itself
    // (a class's virtual method no subclass overrides), so that the caller
    // may run that body directly. A null target raises as Call does.
    bool RunsDeclared(ScriptClass* interface, ScriptObject* target, int slot);

    template <class T>
    static T ValueOf(ScriptObject* boxed)
    {
        return *static_cast<const T*>(ScriptRuntime::Unbox(boxed));
    }

private:
    using Implementations = std::array<ScriptMethod*, kMaxSlots>;

    const Implementations& ImplementationsOf(ScriptClass* interface, ScriptClass* klass);

    const char* m_InterfaceName;
    const char* const* m_SlotNames;
    int m_SlotCount;
    std::vector<std::pair<ScriptClass*, Implementations>> m_Resolved;
};

}  // namespace Racing
