#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptGenericClass.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine {

struct HandlerFunctionDefinition {
    static constexpr const char* kFullName = "OrvaneEngine.EventRouting.HandlerFunction`1";
};

// Performs one event on one handler: (handler, event record).
template <class T>
class HandlerFunction : public DelegateType<HandlerFunction<T>, T*, ScriptObject*> {
public:
    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return GenericInstanceClassOf<HandlerFunction, HandlerFunctionDefinition, System::MulticastDelegate, T>(
            runtime);
    }
};

// Routes UI events to the components of a game object that implement a
// handler interface T (a script interface). A component receives when it is
// a T and, if it is a behaviour, enabled on an active game object; a
// component that is no behaviour always receives. Game objects that are dead
// or not active in their hierarchy have no handlers.
//
// The lists the routing collects into are taken from pools and given back,
// so that routing allocates nothing once the pools are warm.
class EventRouting : public ScriptObject {
public:
    using HandlerList = System::Collections::Generic::List<ScriptObject*>;
    using ComponentList = System::Collections::Generic::List<Component*>;
    using TransformList = System::Collections::Generic::List<Transform*>;

    // Calls `function` on every T handler of `target`, in component order.
    // A handler that raises (a null function included) is logged and the
    // others still run. True when there was at least one handler.
    template <class T>
    static bool Execute(GameObject* target, ScriptObject* eventData, HandlerFunction<T>* function);
    // The first game object from `root` up to the top of its hierarchy (root
    // first) on which Execute is true, or null. The walk runs over a chain
    // of its own, taken from the UI dispatch's chain pool: a handler that
    // routes upwards again does not disturb it.
    template <class T>
    static GameObject* ExecuteUpwards(GameObject* root, ScriptObject* eventData, HandlerFunction<T>* function);
    // Whether the game object has a T handler that would receive events.
    template <class T>
    static bool CanHandle(GameObject* gameObject);
    // The first game object from `root` upwards that CanHandle T, or null.
    template <class T>
    static GameObject* FindHandler(GameObject* root);
    // Appends the receiving T handlers of the game object to `results`; a
    // null list raises "System"."ArgumentException".
    template <class T>
    static void CollectHandlers(GameObject* gameObject, HandlerList* results);
    // Whether the component counts as a receiving T handler: a T that is no
    // behaviour, or a behaviour that is gone, always; a behaviour while it is
    // active and enabled.
    template <class T>
    static bool ShouldReceive(Component* component);
    // The record as a T. A null record raises "System"."NullReferenceException",
    // a record of another type "System"."ArgumentException".
    template <class T>
    static T* RequireEventRecord(ScriptObject* eventData);

private:
    ORVANE_SCRIPT_ACCESS;

    // ---- The non-generic parts of the members above ----
    // Lists are taken and returned last in, first out; a pool keeps every
    // list it made (so the collector sees the ones in use too) and hands out
    // the first one not in use.
    static HandlerList* TakeHandlerList();
    static void ReturnHandlerList(HandlerList* list);
    static ComponentList* TakeComponentList();
    static void ReturnComponentList(ComponentList* list);
    // A list from a pool for one scope, returned when the scope ends (also
    // when a handler collection raises).
    template <class L, L* (*Take)(), void (*Return)(L*)>
    struct Borrowed {
        L* const list = Take();
        Borrowed() = default;
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        ~Borrowed() { Return(list); }
    };
    using BorrowedHandlers = Borrowed<HandlerList, &TakeHandlerList, &ReturnHandlerList>;
    using BorrowedComponents = Borrowed<ComponentList, &TakeComponentList, &ReturnComponentList>;
    // Fills the list with the components of the game object that are of the
    // type (its type test is made by the engine, on the component's class);
    // nothing for a game object that is gone or not active in its hierarchy.
    static void FillWithComponentsOf(GameObject* gameObject, System::Type* type, ComponentList* components);
    // An ancestor chain from the UI dispatch's pool, built from `root` (see
    // UIEventDispatch::BuildAncestorChain), for one upward walk.
    static TransformList* TakeEventChain(GameObject* root);
    static void ReturnEventChain(TransformList* chain);
    struct BorrowedChain {
        TransformList* const list;
        explicit BorrowedChain(GameObject* root) : list(TakeEventChain(root)) {}
        BorrowedChain(const BorrowedChain&) = delete;
        BorrowedChain& operator=(const BorrowedChain&) = delete;
        ~BorrowedChain() { ReturnEventChain(list); }
    };
    static bool IsAlive(Object* object) { return Object::op_Implicit(object); }
    [[noreturn]] static void RaiseNullResults();
    [[noreturn]] static void RaiseWrongEventRecord(const ScriptClass* record, const ScriptClass* expected);
    [[noreturn]] static void RaiseNullRecord();
    // Logs what a handler raised.
    static void LogRaised(const ScriptException& raised);
    // Logs a handler that is no T, with the cast failure as inner exception.
    static void LogNotAHandler(const ScriptClass* expected, ScriptObject* element);
    // Whether the object is a Base (the runtime's subclass test), remembered
    // for the last class asked: the components of a game object come in runs
    // of one class, and a class never changes once set up. Main thread only,
    // as all routing.
    template <class Base>
    static bool IsKindOf(const ScriptObject* object);
    // The test of a component already known to be a T: a component that is
    // no behaviour, or a behaviour that is gone, receives; a behaviour
    // receives while it is active and enabled (which includes enabled).
    static bool ReceivesAsComponent(Component* component);
    static void RaiseMissingFunction();

    // Pool of handler lists.
    static System::Collections::Generic::List<HandlerList*>* s_HandlerListPool;
    // Pool of the component lists the collection fills.
    static System::Collections::Generic::List<ComponentList*>* s_ComponentListPool;
};

// ---- Generic members ----

template <class Base>
bool EventRouting::IsKindOf(const ScriptObject* object)
{
    static const ScriptClass* lastClass = nullptr;
    static bool lastAnswer = false;
    if (object == nullptr)
        return false;
    if (object->GetClass() != lastClass)
    {
        lastAnswer = ScriptCasts::IsInstance<Base>(object);
        lastClass = object->GetClass();
    }
    return lastAnswer;
}

template <class T>
bool EventRouting::ShouldReceive(Component* component)
{
    return IsKindOf<T>(component) && ReceivesAsComponent(component);
}

template <class T>
void EventRouting::CollectHandlers(GameObject* gameObject, HandlerList* results)
{
    if (results == nullptr)
        RaiseNullResults();
    if (gameObject == nullptr)
        return;
    BorrowedComponents borrowed;
    ComponentList* components = borrowed.list;
    FillWithComponentsOf(gameObject, ScriptCasts::TypeOf<T>(), components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (ReceivesAsComponent((*components)[i]))
            results->Add((*components)[i]);
}

template <class T>
bool EventRouting::Execute(GameObject* target, ScriptObject* eventData, HandlerFunction<T>* function)
{
    BorrowedHandlers borrowed;
    HandlerList* handlers = borrowed.list;
    CollectHandlers<T>(target, handlers);
    for (int32_t i = 0; i < handlers->get_Count(); ++i)
    {
        ScriptObject* element = (*handlers)[i];
        if (element != nullptr && !IsKindOf<T>(element))
        {
            LogNotAHandler(ScriptClassOf<T*>(), element);
            continue;
        }
        T* handler = static_cast<T*>(element);
        try
        {
            if (function == nullptr)
                RaiseMissingFunction();
            function->Invoke(handler, eventData);
        }
        catch (const ScriptException& raised)
        {
            LogRaised(raised);
        }
    }
    return handlers->get_Count() > 0;
}

template <class T>
GameObject* EventRouting::ExecuteUpwards(GameObject* root, ScriptObject* eventData, HandlerFunction<T>* function)
{
    BorrowedChain borrowed(root);
    TransformList* chain = borrowed.list;
    for (int32_t i = 0; i < chain->get_Count(); ++i)
    {
        GameObject* gameObject = (*chain)[i]->get_gameObject();
        if (Execute<T>(gameObject, eventData, function))
            return gameObject;
    }
    return nullptr;
}

template <class T>
bool EventRouting::CanHandle(GameObject* gameObject)
{
    BorrowedHandlers borrowed;
    CollectHandlers<T>(gameObject, borrowed.list);
    return borrowed.list->get_Count() != 0;
}

template <class T>
GameObject* EventRouting::FindHandler(GameObject* root)
{
    if (!IsAlive(root))
        return nullptr;
    for (Transform* transform = root->get_transform(); IsAlive(transform); transform = transform->get_parent())
    {
        GameObject* gameObject = transform->get_gameObject();
        if (CanHandle<T>(gameObject))
            return gameObject;
    }
    return nullptr;
}

template <class T>
T* EventRouting::RequireEventRecord(ScriptObject* eventData)
{
    if (eventData == nullptr)
        RaiseNullRecord();
    if (!ScriptCasts::IsInstance<T>(eventData))
        RaiseWrongEventRecord(eventData->GetClass(), ScriptClassOf<T*>());
    return static_cast<T*>(eventData);
}

}  // namespace OrvaneEngine
