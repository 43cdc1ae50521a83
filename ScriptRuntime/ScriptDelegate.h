#pragma once

// Delegates: script objects that call a method on a target. A single delegate
// holds its target (a traced reference, so the collector keeps the target
// alive as long as the delegate) and what it calls: a reflected method of the
// target's class, or a plain function for a static handler. Delegates are
// immutable; Combine and Remove make new ones whose invocation list holds the
// single delegates in combine order.
//
// A delegate type is a class derived from System.MulticastDelegate through
// DelegateType<Self, A...> (ScriptDelegateType.h), which checks methods
// against its signature when it makes a delegate and calls with typed
// arguments.

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"

class ScriptClass;
class ScriptMethod;
template <class T>
struct ScriptClassDefinition;

class ScriptDelegate : public ScriptObject {
public:
    // A plain function, stored without its type; the delegate type's caller
    // calls it with arguments in the invocation convention of ScriptMethod.
    using Function = void (*)();
    using FunctionCaller = void (*)(Function function, void** args);

    // What a single delegate calls on its target: a reflected method or a
    // plain function (the other one is null).
    struct Callee {
        ScriptMethod* method = nullptr;
        Function function = nullptr;
        bool operator==(const Callee&) const = default;
    };

    // ---- Making (used by the delegate types) ----
    // A delegate of the class calling the method: an instance method on a
    // non-null target of the method's class (or a class derived from it), or
    // a static method with a null target. A virtual method is bound to the
    // target's implementation. Raises "System"."ArgumentNullException" for a
    // null method and "System"."ArgumentException" for a target that does not
    // fit or a method without a body. The caller has checked the parameters.
    static ScriptDelegate* NewForMethod(ScriptClass* delegateClass, ScriptObject* target, ScriptMethod* method);
    // A delegate of the class calling a plain function without a target.
    // Raises "System"."ArgumentNullException" for a null function.
    static ScriptDelegate* NewForFunction(ScriptClass* delegateClass, Function function, FunctionCaller caller);

    // ---- Combining ----
    // A delegate calling a's list, then b's; a null side gives the other.
    // Raises "System"."ArgumentException" when both are of different classes.
    static ScriptDelegate* Combine(ScriptDelegate* a, ScriptDelegate* b);
    // The source without the last occurrence of value's invocation list (as a
    // contiguous run of equal entries); the source itself when there is none,
    // null when nothing is left.
    static ScriptDelegate* Remove(ScriptDelegate* source, ScriptDelegate* value);
    // Same invocation lists: entry by entry the same target and callee.
    static bool Equal(const ScriptDelegate* a, const ScriptDelegate* b);

    // ---- The invocation list ----
    int32_t InvocationCount() const;
    // The single delegate at the index (itself for a single delegate).
    ScriptDelegate* InvocationAt(int32_t index);
    // Target and callee of the last single delegate of the list.
    ScriptObject* get_Target();
    Callee GetCallee();
    // The last entry calls a static method or a plain function.
    bool CallsStatic();

    // ---- Calling ----
    // Calls every single delegate in combine order with the arguments (one
    // pointer per parameter, in the invocation convention of ScriptMethod).
    // An exception a call raises propagates; the later ones are not called.
    void InvokeWith(void** args)
    {
        // The common single delegate of a plain function calls it straight away.
        if (m_invocationList == nullptr && m_method == nullptr)
            m_caller(m_function, args);
        else
            InvokeEach(args);
    }

private:
    void InvokeEach(void** args);
    void InvokeSingle(void** args);
    static ScriptDelegate* NewLike(const ScriptDelegate* model, Array<ScriptDelegate*>* list);

    ScriptObject* m_target;
    // Null for a single delegate; otherwise its single delegates, in order.
    Array<ScriptDelegate*>* m_invocationList;
    ScriptMethod* m_method;
    Function m_function;
    FunctionCaller m_caller;

    template <class>
    friend struct ::ScriptClassDefinition;
};

namespace System {
using Delegate = ::ScriptDelegate;
// The base of every delegate type.
class MulticastDelegate : public Delegate {};
}  // namespace System
