/*
 * Makes, combines, compares and calls script delegates. A delegate is either a single entry (a
 * method with its target, or a plain function with its caller) or a list of single entries.
 * InvocationCount and InvocationAt hide that difference, so combining and removing work on both
 * forms and build flat lists. Existing delegates are left unchanged: Combine and Remove return
 * another delegate, one of their arguments or null.
 */
#include "ScriptRuntime/ScriptDelegate.h"

#include <string>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace {

// Does not return, so callers may use the checked pointer right after the test. For "target" the
// message ends with the line "Parameter name: target".
[[noreturn]] void RaiseArgumentNull(const char* parameter)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    const std::string message = std::string("Value cannot be null.\nParameter name: ") + parameter;
    runtime.Raise(runtime.CorlibImage(), "System", "ArgumentNullException", message.c_str());
}

[[noreturn]] void RaiseArgument(const char* message)
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", message);
}

// Expects single entries, as InvocationAt returns them; for a list, get_Target and GetCallee would
// answer for its last entry only.
bool SameEntry(ScriptDelegate* a, ScriptDelegate* b)
{
    return a->get_Target() == b->get_Target() && a->GetCallee() == b->GetCallee();
}

}  // namespace

// ---- Making ----

ScriptDelegate* ScriptDelegate::NewForMethod(ScriptClass* delegateClass, ScriptObject* target, ScriptMethod* method)
{
    if (method == nullptr)
        RaiseArgumentNull("method");
    // A virtual method may lack a body at this point, because the target's class can supply one
    // below.
    if (method->Invoker() == nullptr && !method->IsVirtual())
        RaiseArgument("The method has no body.");
    if (method->IsStatic())
    {
        if (target != nullptr)
            RaiseArgument("A static method is bound without a target.");
    }
    else
    {
        if (target == nullptr)
            RaiseArgumentNull("target");
        if (!target->GetClass()->IsSubclassOf(method->Class()))
            RaiseArgument("The target's class does not have the method.");
        // The override is chosen once, when the delegate is made, so calls go straight to the
        // stored method without another lookup.
        method = target->GetClass()->ImplementationOf(method);
        if (method == nullptr || method->Invoker() == nullptr)
            RaiseArgument("The method has no body.");
    }
    // m_invocationList is not set here; a null list is what marks the delegate as a single entry.
    auto* made = static_cast<ScriptDelegate*>(ScriptRuntime::Get().NewObject(delegateClass));
    made->m_target = target;
    made->m_method = method;
    return made;
}

// The caller is kept beside the function because InvokeSingle hands it the function and the raw
// arguments. With m_method left null, calls take that path.
ScriptDelegate* ScriptDelegate::NewForFunction(ScriptClass* delegateClass, Function function, FunctionCaller caller)
{
    if (function == nullptr)
        RaiseArgumentNull("function");
    auto* made = static_cast<ScriptDelegate*>(ScriptRuntime::Get().NewObject(delegateClass));
    made->m_function = function;
    made->m_caller = caller;
    return made;
}

ScriptDelegate* ScriptDelegate::NewLike(const ScriptDelegate* model, Array<ScriptDelegate*>* list)
{
    // A list of one collapses to the entry itself, so a delegate with a list has at least two
    // entries. Callers must not pass an empty list.
    if (list->Count() == 1)
        return (*list)[0];
    auto* made = static_cast<ScriptDelegate*>(ScriptRuntime::Get().NewObject(model->GetClass()));
    made->m_invocationList = list;
    return made;
}

// ---- Combining ----

ScriptDelegate* ScriptDelegate::Combine(ScriptDelegate* a, ScriptDelegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // The result takes the class of a, so b has to be of the same class.
    if (a->GetClass() != b->GetClass())
        RaiseArgument("Delegates to combine must be of the same type.");
    const int32_t countA = a->InvocationCount();
    const int32_t countB = b->InvocationCount();
    // The entries are copied, not the two delegates, which keeps the list flat: [A, B] combined
    // with C gives [A, B, C]. InvokeSingle depends on this, as it does not look at nested lists.
    Array<ScriptDelegate*>* list = Array<ScriptDelegate*>::New(countA + countB);
    for (int32_t i = 0; i < countA; ++i)
        (*list)[static_cast<uintptr_t>(i)] = a->InvocationAt(i);
    for (int32_t i = 0; i < countB; ++i)
        (*list)[static_cast<uintptr_t>(countA + i)] = b->InvocationAt(i);
    return NewLike(a, list);
}

// Removes the last run of entries in source that equals the whole list of value. Removing [A, B]
// from [A, B, A, B] tries start 2 first, matches, and leaves the first [A, B].
ScriptDelegate* ScriptDelegate::Remove(ScriptDelegate* source, ScriptDelegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    const int32_t count = source->InvocationCount();
    const int32_t run = value->InvocationCount();
    // When value has more entries than source, start is negative at once and source comes back
    // unchanged.
    for (int32_t start = count - run; start >= 0; --start)
    {
        bool matches = true;
        for (int32_t i = 0; i < run && matches; ++i)
            matches = SameEntry(source->InvocationAt(start + i), value->InvocationAt(i));
        if (!matches)
            continue;
        // Nothing would remain, and null stands for an empty delegate, which Combine accepts as
        // either argument.
        if (run == count)
            return nullptr;
        Array<ScriptDelegate*>* list = Array<ScriptDelegate*>::New(count - run);
        int32_t kept = 0;
        for (int32_t i = 0; i < count; ++i)
            if (i < start || i >= start + run)
                (*list)[static_cast<uintptr_t>(kept++)] = source->InvocationAt(i);
        return NewLike(source, list);
    }
    return source;
}

// Two nulls are equal. Otherwise both need the same entries in the same order, so [A, B] differs
// from [B, A].
bool ScriptDelegate::Equal(const ScriptDelegate* a, const ScriptDelegate* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    // InvocationAt is not const because it can return the delegate itself; nothing is modified
    // through these pointers.
    auto* left = const_cast<ScriptDelegate*>(a);
    auto* right = const_cast<ScriptDelegate*>(b);
    const int32_t count = left->InvocationCount();
    if (count != right->InvocationCount())
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!SameEntry(left->InvocationAt(i), right->InvocationAt(i)))
            return false;
    return true;
}

// ---- The invocation list ----

int32_t ScriptDelegate::InvocationCount() const
{
    return m_invocationList == nullptr ? 1 : m_invocationList->Count();
}

ScriptDelegate* ScriptDelegate::InvocationAt(int32_t index)
{
    // The index is ignored for a single entry, whose only valid index is 0.
    return m_invocationList == nullptr ? this : (*m_invocationList)[static_cast<uintptr_t>(index)];
}

// For a list this is the target of the last entry, the same one GetCallee and CallsStatic
// describe.
ScriptObject* ScriptDelegate::get_Target() { return InvocationAt(InvocationCount() - 1)->m_target; }

ScriptDelegate::Callee ScriptDelegate::GetCallee()
{
    ScriptDelegate* last = InvocationAt(InvocationCount() - 1);
    return Callee{last->m_method, last->m_function};
}

bool ScriptDelegate::CallsStatic()
{
    ScriptDelegate* last = InvocationAt(InvocationCount() - 1);
    // A plain function has no method and counts as static, since it is called without a target.
    return last->m_method == nullptr || last->m_method->IsStatic();
}

// ---- Calling ----

void ScriptDelegate::InvokeEach(void** args)
{
    if (m_invocationList == nullptr)
    {
        InvokeSingle(args);
        return;
    }
    // The list is never changed once made, so a call that combines or removes
    // delegates does not disturb this loop.
    Array<ScriptDelegate*>* list = m_invocationList;
    const int32_t count = list->Count();
    // Entries run in list order and share one args array. An exception from one of them leaves the
    // loop, and the later entries are not called.
    for (int32_t i = 0; i < count; ++i)
        (*list)[static_cast<uintptr_t>(i)]->InvokeSingle(args);
}

// Handles this entry alone and must not be used on a delegate with a list, which has neither a
// method nor a caller of its own.
void ScriptDelegate::InvokeSingle(void** args)
{
    if (m_method != nullptr)
        m_method->Invoker()(ScriptRuntime::Get(), m_target, args);
    else
        m_caller(m_function, args);
}

// The two registered fields refer to script objects. The method pointer is not among them, as a
// ScriptMethod belongs to its class.
ORVANE_SCRIPT_CLASS(System::Delegate, System::Object, CLASS_FLAGS(kClassAbstract), PRIVATE_FIELD(m_target),
                    PRIVATE_FIELD(m_invocationList), METHOD(get_Target));
ORVANE_SCRIPT_CLASS(System::MulticastDelegate, System::Delegate, CLASS_FLAGS(kClassAbstract));

// ---- Delegate types ----

bool ScriptDelegateSupport::ParametersFit(ScriptMethod* method, ScriptClass* const* parameters, size_t count)
{
    if (static_cast<size_t>(method->ParamCount()) != count)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        // A parameter may be declared as a base class or interface of what the delegate passes: a
        // method taking Object fits a delegate passing String, but not the reverse. Value types
        // must match exactly, because InvokeSingle forwards the arguments without boxing them.
        ScriptClass* declared = method->ParamType(static_cast<int32_t>(i))->Class();
        const bool fits = declared == parameters[i] ||
                          (declared->IsReferenceType() && parameters[i]->IsReferenceType() &&
                           parameters[i]->IsSubclassOf(declared));
        if (!fits)
            return false;
    }
    return true;
}

void ScriptDelegateSupport::RaiseSignatureMismatch()
{
    RaiseArgument("The method's parameters do not match the delegate type.");
}
