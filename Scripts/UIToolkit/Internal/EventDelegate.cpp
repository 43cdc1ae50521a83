/*
 * Binds a callback to something callable and runs it, alone or as part of a list. Setting one
 * stores either a component and a method name or a raw handler; the first query or Execute then
 * resolves it through Cache. Resolving leaves a direct handler for a parameterless method, or a
 * method plus Parameter objects that supply its arguments by reflection at call time. Target,
 * method name and resolved state belong together, so changing either binding field must also drop
 * the cache. The list functions rely on Equals to find duplicates and on the removal helpers to
 * keep the list's size and version right.
 */
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

#include <string>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/UIToolkit/Internal/PelkReflection.h"

namespace Pelk {

using OrvaneEngine::Debug;
using OrvaneEngine::Object;
using OrvaneEngine::ScriptBehaviour;

namespace {

// FNV-1a over the bytes: xor first, then multiply. The arithmetic stays unsigned so that overflow
// wraps, as signed overflow would be undefined; only the final result is cast.
constexpr int32_t DelegateHashOf(const char* text)
{
    uint32_t hash = 2166136261u;
    for (; *text != '\0'; ++text)
        hash = (hash ^ static_cast<unsigned char>(*text)) * 16777619u;
    return static_cast<int32_t>(hash);
}

// Stands in for a null test wherever a target is about to be used, because a destroyed component
// can still be referenced by a non-null pointer.
bool DelegateTargetAlive(Object* object) { return Object::op_Implicit(object); }

bool IsEmptyName(const ScriptString* text) { return text == nullptr || text->Length() == 0; }

bool SameDelegateText(const ScriptString* a, const ScriptString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->View() == b->View();
}

bool SameDelegateText(const ScriptString* a, const char* b)
{
    // Both nulls must be handled before the comparison below, since comparing a std::string with a
    // null char pointer is undefined. Null equals only null, not the empty text.
    if (a == nullptr || b == nullptr)
        return a == nullptr && b == nullptr;
    return ScriptString::ToUtf8(a) == b;
}

std::string DelegateUtf8(const ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

ScriptString* DelegateText(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

ScriptClass* DelegateVoidClass() { return ScriptClassOf<void>(); }

// The handler's target when it is a script component (a game script), else null.
ScriptBehaviour* ComponentTargetOf(EventDelegate::Handler* handler)
{
    if (handler == nullptr)
        return nullptr;
    ScriptObject* target = handler->get_Target();
    if (target == nullptr || !target->GetClass()->IsSubclassOf(ScriptClassOf<ScriptBehaviour*>()))
        return nullptr;
    return static_cast<ScriptBehaviour*>(target);
}

// Null covers three cases alike: no handler, a handler on a plain function, and a method without a
// name.
const char* HandlerMethodName(EventDelegate::Handler* handler)
{
    if (handler == nullptr)
        return nullptr;
    ScriptMethod* method = handler->GetCallee().method;
    return method == nullptr ? nullptr : method->Name();
}

// The class name after the last '.' of the full name.
std::string DelegateShortClassName(const ScriptClass* klass)
{
    const std::string full = klass->FullName();
    // For "Game.Ui.Door" the last dot is at 7, so the text from 8 on, "Door", is returned; a name
    // without a dot is returned whole.
    const size_t dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

std::string DelegateTypeText(const ScriptClass* klass) { return klass == nullptr ? "System.Void" : klass->FullName(); }

// Needs 0 <= index < _size. Removing index 0 of three entries shifts the second and third down,
// then nulls slot 2 so the list no longer references the entry twice, and leaves _size at 2. The
// version is raised as for any other change to the list.
void RemoveDelegateAt(EventDelegate::List* list, int32_t index)
{
    for (int32_t i = index + 1; i < list->_size; ++i)
        (*list)[i - 1] = (*list)[i];
    (*list)[--list->_size] = nullptr;
    ++list->_version;
}

void ClearDelegateList(EventDelegate::List* list)
{
    // The slots are nulled while _size still gives their number; resetting _size first would leave
    // the old references in the storage.
    for (int32_t i = 0; i < list->_size; ++i)
        (*list)[i] = nullptr;
    list->_size = 0;
    ++list->_version;
}

// The message of a caught script exception: its inner exception's when it has one.
std::string DelegateExceptionMessage(ScriptObject* raised)
{
    auto* exception = static_cast<System::Exception*>(raised);
    if (exception == nullptr)
        return "null";
    // Only one level is unwrapped: an inner exception of the inner one is not looked at.
    if (exception->get_InnerException() != nullptr)
        exception = exception->get_InnerException();
    return DelegateUtf8(exception->get_Message());
}

bool IsArgumentMismatch(ScriptObject* raised)
{
    // Compares the exact class, so exceptions derived from ArgumentException do not count as a
    // mismatch and are rethrown by InvokeResolvedMethod.
    return raised != nullptr && raised->GetClass() == ScriptClassOf<System::ArgumentException*>();
}

}  // namespace

// Equal objects must have equal hash codes, and target and method name can change during a
// delegate's life. One constant keeps the rule in both respects; hash containers then tell
// delegates apart by Equals alone.
int32_t EventDelegate::sharedHash = DelegateHashOf(EventDelegate::kSharedHashText);

// ---- Parameter ----

EventDelegate::Parameter* EventDelegate::Parameter::New() { return NewScriptObject<Parameter>(); }

EventDelegate::Parameter* EventDelegate::Parameter::New(Object* source, ScriptString* memberName)
{
    EventDelegate::Parameter* made = New();
    made->obj = source;
    made->field = memberName;
    return made;
}

// A null value is the same as no constant: get_value then goes on to obj, which is null here too.
EventDelegate::Parameter* EventDelegate::Parameter::New(ScriptObject* value)
{
    EventDelegate::Parameter* made = New();
    made->heldValue = value;
    return made;
}

ScriptObject* EventDelegate::Parameter::get_value()
{
    if (heldValue != nullptr)
        return heldValue;
    if (!cached)
    {
        // Set before the lookup and whatever its outcome, so a missing member is searched for once
        // only. Nothing here resets it, so obj and field should be final before the first read
        // without a held value.
        cached = true;
        propertyInfo = nullptr;
        fieldInfo = nullptr;
        if (obj != nullptr && !IsEmptyName(field))
        {
            const std::string name = DelegateUtf8(field);
            propertyInfo = PelkReflection::FindPropertyGetter(obj->GetClass(), name.c_str());
            if (propertyInfo == nullptr)
                fieldInfo = PelkReflection::FindPublicField(obj->GetClass(), name.c_str());
        }
    }
    // Only the accessor is remembered, not the value, so every call sees the member's current
    // content.
    if (propertyInfo != nullptr)
        return PelkReflection::ReadProperty(obj, propertyInfo);
    if (fieldInfo != nullptr)
        return PelkReflection::ReadField(obj, fieldInfo);
    return obj;
}

// LogArgumentMismatch prints this class as the provided type, so for a parameter that reads a
// member the message names the class of the object, not that of the value passed.
ScriptClass* EventDelegate::Parameter::get_type()
{
    if (heldValue != nullptr)
        return heldValue->GetClass();
    if (obj == nullptr)
        return DelegateVoidClass();
    return obj->GetClass();
}

ScriptClass* EventDelegate::Parameter::get_expectedType() { return expectedType == nullptr ? DelegateVoidClass() : expectedType; }

// ---- Construction and state ----

EventDelegate* EventDelegate::New() { return NewScriptObject<EventDelegate>(); }

EventDelegate* EventDelegate::New(Handler* handler)
{
    EventDelegate* made = New();
    made->Set(handler);
    return made;
}

EventDelegate* EventDelegate::New(ScriptBehaviour* component, ScriptString* name)
{
    EventDelegate* made = New();
    made->Set(component, name);
    return made;
}

void EventDelegate::Clear()
{
    target = nullptr;
    methodName = nullptr;
    rawDelegate = false;
    cachedCallback = nullptr;
    parameters = nullptr;
    cached = false;
    method = nullptr;
    args = nullptr;
}

void EventDelegate::Set(Handler* handler)
{
    Clear();
    // Clear has already run, so an invalid handler leaves an empty delegate rather than the
    // previous binding.
    if (!IsValid(handler))
        return;
    ScriptBehaviour* component = ComponentTargetOf(handler);
    if (DelegateTargetAlive(component) && HandlerMethodName(handler) != nullptr)
    {
        // The handler itself is not kept. Cache looks the method up again by name, so the delegate
        // behaves the same as one built from a component and a name.
        target = component;
        methodName = ScriptString::NewUtf8(HandlerMethodName(handler));
        return;
    }
    rawDelegate = true;
    cachedCallback = handler;
}

// Nothing is checked here; a dead target, an empty name or an unknown method shows up only when
// Cache runs.
void EventDelegate::Set(ScriptBehaviour* component, ScriptString* name)
{
    Clear();
    target = component;
    methodName = name;
}

// Parameters go too, as they were made for the old method's signature. The args array may stay,
// because InvokeResolvedMethod replaces it when its length does not fit.
void EventDelegate::DropCache()
{
    cachedCallback = nullptr;
    rawDelegate = false;
    cached = false;
    method = nullptr;
    parameters = nullptr;
}

void EventDelegate::set_target(ScriptBehaviour* value)
{
    target = value;
    DropCache();
}

void EventDelegate::set_methodName(ScriptString* value)
{
    methodName = value;
    DropCache();
}

Array<EventDelegate::Parameter*>* EventDelegate::get_parameters()
{
    if (!cached)
        Cache();
    // This is the delegate's own array, so changes to its entries affect later calls.
    return parameters;
}

bool EventDelegate::get_isValid()
{
    if (!cached)
        Cache();
    if (rawDelegate && cachedCallback != nullptr)
        return true;
    // Asks only whether a name is present, not whether it resolved: a live target with an unknown
    // method name is valid here while Execute returns false.
    return DelegateTargetAlive(target) && !IsEmptyName(methodName);
}

bool EventDelegate::get_isEnabled()
{
    if (!cached)
        Cache();
    if (rawDelegate && cachedCallback != nullptr)
        return true;
    if (!DelegateTargetAlive(target))
        return false;
    return target->get_enabled();
}

bool EventDelegate::HandlerNamesTarget(Handler* handler)
{
    const char* name = HandlerMethodName(handler);
    // The null test on target matters: a handler without a component gives null as well, and two
    // nulls would otherwise count as the same target.
    return name != nullptr && target != nullptr && ComponentTargetOf(handler) == target && SameDelegateText(methodName, name);
}

void EventDelegate::Cache()
{
    // Set first so that each early return below also counts as resolved. A failed lookup is thus
    // logged once, not on every call, until a setter or Clear resets the flag.
    cached = true;
    if (rawDelegate)
        return;
    if (cachedCallback != nullptr && HandlerNamesTarget(cachedCallback))
        return;
    // An unfilled delegate is a normal state, so it is left unresolved without a log entry.
    if (!DelegateTargetAlive(target) || IsEmptyName(methodName))
        return;
    const std::string name = DelegateUtf8(methodName);
    ScriptMethod* found = PelkReflection::FindInstanceMethod(target->GetClass(), name.c_str());
    if (found == nullptr)
    {
        Debug::LogErrorMessage(DelegateText(kNotFoundPrefix + name + kNotFoundMiddle + target->GetClass()->FullName()), target);
        return;
    }
    // Handler has no result, so a method that returns something is refused before `method` is set,
    // and Execute then finds nothing to call.
    if (!PelkReflection::ReturnsVoid(found))
    {
        Debug::LogErrorMessage(DelegateText(target->GetClass()->FullName() + kMemberSeparator + name + kWrongReturn), target);
        return;
    }
    method = found;
    const int32_t count = found->ParamCount();
    if (count == 0)
    {
        cachedCallback = Handler::New(target, found);
        args = nullptr;
        parameters = nullptr;
        return;
    }
    cachedCallback = nullptr;
    // Parameters already filled in are kept when their number fits, which preserves saved argument
    // sources. If three are stored and the method now takes two, all three are dropped for two
    // empty ones.
    if (parameters == nullptr || parameters->Count() != count)
    {
        parameters = Array<Parameter*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*parameters)[static_cast<uintptr_t>(i)] = Parameter::New();
    }
    // Done for kept parameters as well, since expectedType is not among the registered fields.
    // Null entries are allowed and skipped.
    for (int32_t i = 0; i < count; ++i)
        if (Parameter* parameter = (*parameters)[static_cast<uintptr_t>(i)])
            parameter->expectedType = found->ParamType(i)->Class();
}

// ---- Calling ----

bool EventDelegate::Execute()
{
    if (!cached)
        Cache();
    // A destroyed target calls nothing, not even a handler made before.
    if (!rawDelegate && !DelegateTargetAlive(target))
        return false;
    // Taken by raw delegates and by parameterless methods; neither needs an argument array.
    if (cachedCallback != nullptr)
    {
        cachedCallback->Invoke();
        return true;
    }
    if (method == nullptr)
        return false;
    if (parameters != nullptr && parameters->Count() > 0)
        return InvokeResolvedMethod();
    PelkReflection::InvokeWithArguments(method, target, nullptr);
    return true;
}

bool EventDelegate::InvokeResolvedMethod()
{
    const int32_t count = parameters->Count();
    if (args == nullptr || args->Count() != count)
        args = Array<ScriptObject*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        // A null entry passes null, so its position in the argument list is still filled.
        Parameter* parameter = (*parameters)[static_cast<uintptr_t>(i)];
        (*args)[static_cast<uintptr_t>(i)] = parameter == nullptr ? nullptr : parameter->get_value();
    }
    try
    {
        PelkReflection::InvokeWithArguments(method, target, args);
    }
    catch (const ScriptException& raised)
    {
        // Only arguments that do not fit are turned into a log entry; the bare throw passes every
        // other exception on unchanged.
        if (!IsArgumentMismatch(raised.Object()))
            throw;
        LogArgumentMismatch(raised.Object());
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Parameter* parameter = (*parameters)[static_cast<uintptr_t>(i)];
        // A non-null result becomes the held value, which get_value prefers. The next call
        // therefore passes this result in and no longer reads the member of obj.
        if (parameter != nullptr && PelkReflection::IsByReference(method, i))
            parameter->heldValue = (*args)[static_cast<uintptr_t>(i)];
        (*args)[static_cast<uintptr_t>(i)] = nullptr;
    }
    return true;
}

// Needs a resolved `method`. For a target class Game.Door and method Open the text starts with the
// prefix, "Game.Door.Open: " and the exception's message, followed by the expected and the
// provided types on lines of their own.
void EventDelegate::LogArgumentMismatch(ScriptObject* exception)
{
    std::string line = kMismatchPrefix;
    if (target != nullptr)
        line += target->GetClass()->FullName() + kMemberSeparator;
    line += DelegateUtf8(methodName) + kMismatchSeparator + DelegateExceptionMessage(exception) + kMismatchExpected;
    const int32_t count = method->ParamCount();
    // The separator precedes each type but the first, so two types read "First, Second" without a
    // trailing comma.
    for (int32_t i = 0; i < count; ++i)
        line += (i > 0 ? kMismatchListSeparator : "") + DelegateTypeText(method->ParamType(i)->Class());
    if (count == 0)
        line += kMismatchNone;
    line += kMismatchProvided;
    const int32_t provided = parameters == nullptr ? 0 : parameters->Count();
    for (int32_t i = 0; i < provided; ++i)
    {
        Parameter* parameter = (*parameters)[static_cast<uintptr_t>(i)];
        line += (i > 0 ? kMismatchListSeparator : "") + DelegateTypeText(parameter == nullptr ? nullptr : parameter->get_type());
    }
    if (provided == 0)
        line += kMismatchNone;
    line += kMismatchClosing;
    Debug::LogErrorMessage(DelegateText(line), target);
}

// ---- Comparison and text ----

bool EventDelegate::Equals(ScriptObject* other)
{
    // The validity test may run Cache, so comparing with null can resolve the delegate and log a
    // failed lookup.
    if (other == nullptr)
        return !get_isValid();
    if (other->GetClass()->IsSubclassOf(ScriptClassOf<Handler*>()))
    {
        auto* handler = static_cast<Handler*>(other);
        if (cachedCallback != nullptr && ScriptDelegate::Equal(cachedCallback, handler))
            return true;
        // Works before Cache has built a callback, because target and name are compared directly.
        return HandlerNamesTarget(handler);
    }
    if (other->GetClass()->IsSubclassOf(ScriptClassOf<EventDelegate*>()))
    {
        auto* delegate = static_cast<EventDelegate*>(other);
        return Object::op_Equality(target, delegate->target) && SameDelegateText(methodName, delegate->methodName);
    }
    return false;
}

ScriptString* EventDelegate::ToString()
{
    if (target == nullptr)
        return rawDelegate ? ScriptString::NewUtf8(kRawDelegateText) : nullptr;
    // Target class Game.Door with method Open gives "Door/Open"; without a method name it gives
    // "Door/[delegate]".
    std::string text = DelegateShortClassName(target->GetClass());
    if (IsEmptyName(methodName))
        text += kNoMethodSuffix;
    else
        text += kPathSeparator + DelegateUtf8(methodName);
    return DelegateText(text);
}

// ---- Lists ----

void EventDelegate::Execute(List* list)
{
    if (list == nullptr)
        return;
    // The index moves on in the body only, as a removal puts the next entry at the same index.
    for (int32_t i = 0; i < list->get_Count();)
    {
        EventDelegate* entry = (*list)[i];
        if (entry == nullptr)
        {
            ++i;
            continue;
        }
        try
        {
            entry->Execute();
        }
        catch (const ScriptException& raised)
        {
            Debug::LogErrorMessage(DelegateText(DelegateExceptionMessage(raised.Object())));
        }
        // The callback may have shortened the list, so the index is tested again before it is
        // used.
        if (i >= list->get_Count())
            break;
        // If the first of two entries removed itself, the second now sits at index 0 and runs
        // next; advancing would skip it.
        if ((*list)[i] != entry)
            continue;
        // Reached after a logged exception or a false result too, so a one-shot entry gets one
        // attempt, not one success.
        if (entry->oneShot)
        {
            RemoveDelegateAt(list, i);
            continue;
        }
        ++i;
    }
}

bool EventDelegate::IsValid(List* list)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry != nullptr && entry->get_isValid())
            return true;
    return false;
}

// An entry is added even for a null or invalid handler; it is then an empty delegate.
EventDelegate* EventDelegate::Set(List* list, Handler* handler)
{
    if (list == nullptr)
        return nullptr;
    ClearDelegateList(list);
    EventDelegate* made = New(handler);
    list->Add(made);
    return made;
}

void EventDelegate::Set(List* list, EventDelegate* delegate)
{
    if (list == nullptr)
        return;
    ClearDelegateList(list);
    // The list shares this object with the caller, unlike Add, which appends a copy. A null
    // delegate is stored as a null entry, which Execute skips.
    list->Add(delegate);
}

EventDelegate* EventDelegate::Add(List* list, Handler* handler, bool oneShot)
{
    if (list == nullptr)
    {
        Debug::LogWarningMessage(ScriptString::NewUtf8(kNullListWarning));
        return nullptr;
    }
    // An entry found here keeps its own oneShot; the argument applies to a new entry only. A null
    // handler matches the first entry that is not valid, and without one an empty delegate is
    // appended.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry != nullptr && entry->Equals(handler))
            return entry;
    EventDelegate* made = New(handler);
    made->oneShot = oneShot;
    list->Add(made);
    return made;
}

// The null test is needed here because oneShot is read before the other overload can reject a null
// delegate.
void EventDelegate::Add(List* list, EventDelegate* delegate) { Add(list, delegate, delegate != nullptr && delegate->oneShot); }

void EventDelegate::Add(List* list, EventDelegate* delegate, bool oneShot)
{
    if (delegate == nullptr)
        return;
    // Two delegates are compared by target and name, which are incomplete here, so the callback is
    // added instead and compared as a handler.
    if (delegate->rawDelegate || delegate->target == nullptr || IsEmptyName(delegate->methodName))
    {
        Add(list, delegate->cachedCallback, oneShot);
        return;
    }
    if (list == nullptr)
    {
        Debug::LogWarningMessage(ScriptString::NewUtf8(kNullListWarning));
        return;
    }
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry != nullptr && entry->Equals(delegate))
            return;
    EventDelegate* copy = New(delegate->target, delegate->methodName);
    copy->oneShot = oneShot;
    // Copied after construction, since Set clears the parameters. The arrays are separate but the
    // Parameter objects are shared, so a changed source or a written-back result is seen by both
    // delegates. Cache keeps them if their number fits the method.
    if (Array<Parameter*>* shared = delegate->parameters; shared != nullptr && shared->Count() > 0)
    {
        copy->parameters = Array<Parameter*>::New(shared->Count());
        for (int32_t i = 0; i < shared->Count(); ++i)
            (*copy->parameters)[static_cast<uintptr_t>(i)] = (*shared)[static_cast<uintptr_t>(i)];
    }
    list->Add(copy);
}

bool EventDelegate::Remove(List* list, Handler* handler)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry != nullptr && entry->Equals(handler))
        {
            // Returning straight after the removal keeps the shifted indexes from mattering to the
            // loop.
            RemoveDelegateAt(list, i);
            return true;
        }
    return false;
}

bool EventDelegate::Remove(List* list, EventDelegate* delegate)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry != nullptr && entry->Equals(delegate))
        {
            RemoveDelegateAt(list, i);
            return true;
        }
    return false;
}

// ---- Handlers ----

ScriptString* EventDelegate::GetMethodName(Handler* handler)
{
    const char* name = HandlerMethodName(handler);
    return name == nullptr ? nullptr : ScriptString::NewUtf8(name);
}

bool EventDelegate::IsValid(Handler* handler)
{
    if (handler == nullptr)
        return false;
    const ScriptDelegate::Callee callee = handler->GetCallee();
    // A plain function has no method but is still callable, so either one is enough.
    return callee.method != nullptr || callee.function != nullptr;
}

}  // namespace Pelk

namespace {
using OrvaneEngine::SerializeField;
}  // namespace

ORVANE_SCRIPT_CLASS(Pelk::EventDelegate::Handler, System::MulticastDelegate);
// The expected type and the member lookup are not registered; Cache and get_value work them out
// again.
ORVANE_SCRIPT_CLASS(Pelk::EventDelegate::Parameter, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(obj), FIELD(field), PRIVATE_FIELD(heldValue));
// SerializeField marks the private fields that make up the saved binding. The callback and the raw
// flag are registered without it, in line with raw delegates living in memory only.
ORVANE_SCRIPT_CLASS(Pelk::EventDelegate, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    PRIVATE_FIELD(target, SerializeField), PRIVATE_FIELD(methodName, SerializeField),
                    PRIVATE_FIELD(parameters, SerializeField), FIELD(oneShot), PRIVATE_FIELD(cachedCallback),
                    PRIVATE_FIELD(rawDelegate), PRIVATE_FIELD(cached), PRIVATE_FIELD(args),
                    STATIC_FIELD(sharedHash), METHOD(get_isValid), METHOD(get_isEnabled), METHOD(Clear),
                    METHOD(GetHashCode));
