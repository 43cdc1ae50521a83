#pragma once

#include <type_traits>

#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine::CanvasUI {

// Calls of the input modules' overridable operations. Each operation is a
// script method the module base classes declare; a call runs the method the
// target's class uses for it (its own or the nearest base's), resolved once
// per class. A method whose class registered its typed body (see
// ModuleOperationBody) is called directly, so the per-frame calls box no
// values; others (script subclasses) go through their invoker.
// Main thread only.
class ModuleOperations {
public:
    enum Slot : int {
        Process,
        GetMoveEventData,
        GetSharedEventData,
        IsPointerOverObject,
        WantsActivation,
        Deactivate,
        Activate,
        Tick,
        IsSupported,
        ToString,
        GetMouseState,
        GetMouseStateOf,
        UpdatePointerHover,
        UpdateDrag,
        SlotCount
    };
    using Body = void (*)();

    // Registers a typed body under the invoker its method registration made.
    static void AddBody(ScriptInvoker invoker, Body body);

    // A null target raises "System"."NullReferenceException".
    template <class R, class... A>
    static R Call(ScriptObject* target, Slot slot, A... arguments)
    {
        const Entry entry = Resolve(target, slot);
        if (entry.body != nullptr)
            return reinterpret_cast<R (*)(ScriptObject*, A...)>(entry.body)(target, arguments...);
        void* slots[] = {ArgumentSlot(arguments)..., nullptr};
        ScriptObject* result = entry.method->Invoker()(ScriptRuntime::Get(), target, slots);
        if constexpr (std::is_void_v<R>)
            (void)result;
        else if constexpr (std::is_pointer_v<R>)
            return static_cast<R>(result);
        else
            return *static_cast<const R*>(ScriptRuntime::Unbox(result));
    }

private:
    struct Entry {
        ScriptMethod* method = nullptr;
        Body body = nullptr;
    };
    // The method and typed body the target's class uses for the slot;
    // raises for a null target.
    static const Entry& Resolve(ScriptObject* target, Slot slot);

    template <class A>
    static void* ArgumentSlot(A& argument)
    {
        if constexpr (std::is_pointer_v<A>)
            return const_cast<void*>(static_cast<const void*>(argument));
        else
            return static_cast<void*>(&argument);
    }
};

// Registers the typed body of a module method, at namespace scope next to
// the class's registration: `static const ModuleOperationBody<&Class::Tick> tickBody;`.
template <auto Fn, class Signature = decltype(Fn)>
struct ModuleOperationBody;
template <auto Fn, class R, class C, class... A>
struct ModuleOperationBody<Fn, R (C::*)(A...)> {
    static R Call(ScriptObject* self, A... arguments) { return (static_cast<C*>(self)->*Fn)(arguments...); }
    ModuleOperationBody()
    {
        ModuleOperations::AddBody(&ScriptReflection::Invoke<Fn>::Call, reinterpret_cast<ModuleOperations::Body>(&Call));
    }
};

}  // namespace OrvaneEngine::CanvasUI

// Registers the typed body of a module method (a pointer to member), at
// namespace scope next to the class's registration.
#define ORVANE_MODULE_OPERATION_BODY(...)                                                         \
    static const ::OrvaneEngine::CanvasUI::ModuleOperationBody<__VA_ARGS__> ORVANE_SCRIPT_CONCAT( \
        s_ModuleOperationBody, __COUNTER__)
