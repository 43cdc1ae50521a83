/*
 * Holds the non-generic half of event routing, which the header's templates call for each handler
 * type. Execute borrows a handler list, CollectHandlers borrows a component list for the engine to
 * fill, ReceivesAsComponent filters it, and the handlers are then invoked one by one, with
 * whatever they raise going to the log. The pools and their in-use counters are shared by nested
 * routing without locking, so everything runs on the main thread and lists go back in reverse
 * order of taking.
 */
#include "Scripts/EngineApi/EventRouting.h"

#include <string>

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"
#include "Scripts/EngineApi/Debug.h"

namespace OrvaneEngine {

System::Collections::Generic::List<EventRouting::HandlerList*>* EventRouting::s_HandlerListPool = nullptr;
System::Collections::Generic::List<EventRouting::ComponentList*>* EventRouting::s_ComponentListPool = nullptr;

namespace {

// The pool's first list not in use (a new one when all are).
template <class L>
L* TakeFrom(System::Collections::Generic::List<L*>*& pool, int32_t& inUse)
{
    if (pool == nullptr)
        pool = NewScriptObject<System::Collections::Generic::List<L*>>();
    // The counter is both the number of lists handed out and the index of the next free one. With
    // two lists made and both in use, a third is added, index 2 is returned and the counter
    // becomes 3.
    if (inUse == pool->get_Count())
        pool->Add(NewScriptObject<L>());
    return (*pool)[inUse++];
}

template <class L>
void ReturnTo(int32_t& inUse, L* list)
{
    // Emptied on return, because TakeFrom hands a list out as it finds it. The list's position is
    // not looked up, only the counter drops: if lists 0 and 1 are out and 0 came back first, the
    // next taker would get list 1 while it is still in use.
    list->Clear();
    --inUse;
}

int32_t s_HandlerListsInUse = 0;
int32_t s_ComponentListsInUse = 0;

// Accepts null so that the messages below can be built without a class.
std::string FullNameOf(const ScriptClass* klass) { return klass == nullptr ? "null" : klass->FullName(); }

}  // namespace

EventRouting::HandlerList* EventRouting::TakeHandlerList()
{
    return TakeFrom(s_HandlerListPool, s_HandlerListsInUse);
}

void EventRouting::ReturnHandlerList(HandlerList* list) { ReturnTo(s_HandlerListsInUse, list); }

EventRouting::ComponentList* EventRouting::TakeComponentList()
{
    return TakeFrom(s_ComponentListPool, s_ComponentListsInUse);
}

void EventRouting::ReturnComponentList(ComponentList* list) { ReturnTo(s_ComponentListsInUse, list); }

void EventRouting::FillWithComponentsOf(GameObject* gameObject, System::Type* type, ComponentList* components)
{
    // Without inactive objects the engine leaves the list empty for a game
    // object that is not active in its hierarchy; one that is gone raises
    // the null-reference exception, which means no handlers here.
    try
    {
        gameObject->GetComponentsForListInternal(type, ScriptCasts::TypeOf<Component>(), false, false, false,
                                                 components);
    }
    catch (const ScriptException&)
    {
    }
}

EventRouting::TransformList* EventRouting::TakeEventChain(GameObject* root)
{
    TransformList* chain = CanvasUI::UIEventDispatch::get_ancestorChainPool()->Take();
    CanvasUI::UIEventDispatch::BuildAncestorChain(root, chain);
    return chain;
}

void EventRouting::ReturnEventChain(TransformList* chain)
{
    CanvasUI::UIEventDispatch::get_ancestorChainPool()->Return(chain);
}

void EventRouting::RaiseNullResults()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException",
                  "The list of handlers to fill cannot be null.\nParameter name: results");
}

void EventRouting::RaiseWrongEventRecord(const ScriptClass* record, const ScriptClass* expected)
{
    const std::string message =
        "Invalid event record: a " + FullNameOf(record) + " was passed to an event expecting " + FullNameOf(expected);
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", message.c_str());
}

void EventRouting::RaiseNullRecord()
{
    ScriptRuntime& runtime = ScriptRuntime::Get();
    runtime.Raise(runtime.CorlibImage(), "System", "NullReferenceException",
                  "Object reference not set to an instance of an object");
}

// Execute calls this inside its per-handler try block, so a null function logs one exception for
// each handler and Execute still returns true.
void EventRouting::RaiseMissingFunction() { RaiseNullRecord(); }

void EventRouting::LogRaised(const ScriptException& raised)
{
    Debug::LogException(static_cast<System::Exception*>(raised.Object()));
}

bool EventRouting::ReceivesAsComponent(Component* component)
{
    // A null component also counts as receiving here, since IsKindOf answers false for null.
    // ShouldReceive rules null out beforehand with its own IsKindOf test.
    if (!IsKindOf<Behaviour>(component))
        return true;
    // Reading the state of a behaviour that is gone raises the null-reference
    // exception: such a behaviour receives, as the liveness test would
    // answer, without a second engine call for every live one.
    try
    {
        return static_cast<Behaviour*>(component)->get_isActiveAndEnabled();
    }
    catch (const ScriptException&)
    {
        return true;
    }
}

void EventRouting::LogNotAHandler(const ScriptClass* expected, ScriptObject* element)
{
    ScriptObject* castFailure = nullptr;
    try
    {
        // Raised only to be caught below: this yields a cast exception object that can be attached
        // to the logged one.
        ScriptCasts::RaiseInvalidCast(element->GetClass(), expected);
    }
    catch (const ScriptException& raised)
    {
        castFailure = raised.Object();
    }
    const std::string message =
        "Type " + FullNameOf(expected) + " expected, " + FullNameOf(element->GetClass()) + " received.";
    ScriptRuntime& runtime = ScriptRuntime::Get();
    auto* exception = static_cast<System::Exception*>(runtime.NewException(runtime.ExceptionClass(), message.c_str()));
    // Set by hand, as NewException is given only the class and the message. The log then shows the
    // expected and received types with the cast failure as the cause.
    exception->_innerException = static_cast<System::Exception*>(castFailure);
    Debug::LogException(exception);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::EventRouting, System::Object, STATIC_FIELD(s_HandlerListPool),
                    STATIC_FIELD(s_ComponentListPool));
ORVANE_SCRIPT_GENERIC_DEFINITION(OrvaneEngine::HandlerFunctionDefinition);
