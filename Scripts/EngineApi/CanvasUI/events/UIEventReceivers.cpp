/*
 * Turns a native call on a receiver interface into a call of the script method that implements it.
 * The operations share one shape: a static InterfaceOperation named after the method, the record
 * placed in an argument array, and a call that passes the interface's script class and the
 * component. The call objects of UIEventDispatch end up here after they have checked the record's
 * type. The registrations at the end declare the same interfaces and signatures to the script
 * runtime, so each operation has a counterpart there that must agree in name and record type.
 */
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/InterfaceOperation.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"

namespace OrvaneEngine::CanvasUI {

// Not virtual: the interface through which the caller holds the component decides which operation
// runs, and the component's class then decides which script method that reaches. A component that
// implements both enter and leave is thus called through two different interface pointers to the
// same object.
void IPointerEnterReceiver::OnPointerEnter(PointerEventInfo* eventData)
{
    // Being a function-local static, it is built on the first call and kept, so what it looks up
    // for a class serves later events of this kind. The name is the one registered for the
    // interface below; renaming the method means changing both.
    static InterfaceOperation operation("OnPointerEnter", 1);
    // The array holds the record pointer itself and lives on the stack for the length of the call.
    // A null record still fills its one slot. The element type is void*, so from here on the
    // compiler no longer checks which record is passed.
    void* arguments[] = {eventData};
    // The interface's class goes along with the component because the component's own class may
    // implement several receiver interfaces. Nothing is returned; a receiver answers through the
    // record, for example by calling Consume on it.
    operation.Call(ScriptClassOf<IPointerEnterReceiver*>(), this, arguments);
}

// Each operation owns a separate static, so lookups for leave do not mix with those for enter.
void IPointerLeaveReceiver::OnPointerLeave(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnPointerLeave", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IPointerLeaveReceiver*>(), this, arguments);
}

// A press is delivered through an interface of its own, so a component can take presses without
// implementing release or click.
void IPointerPressReceiver::OnPointerPress(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnPointerPress", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IPointerPressReceiver*>(), this, arguments);
}

void IPointerReleaseReceiver::OnPointerRelease(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnPointerRelease", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IPointerReleaseReceiver*>(), this, arguments);
}

void IPointerClickReceiver::OnPointerClick(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnPointerClick", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IPointerClickReceiver*>(), this, arguments);
}

// The four drag operations from here to OnDragEnd use separate interfaces. Implementing OnDragMove
// does not by itself make a component a receiver of the prepare, start or end events.
void IDragPrepareReceiver::OnDragPrepare(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnDragPrepare", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IDragPrepareReceiver*>(), this, arguments);
}

void IDragStartReceiver::OnDragStart(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnDragStart", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IDragStartReceiver*>(), this, arguments);
}

void IDragMoveReceiver::OnDragMove(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnDragMove", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IDragMoveReceiver*>(), this, arguments);
}

void IDragEndReceiver::OnDragEnd(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnDragEnd", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IDragEndReceiver*>(), this, arguments);
}

// Takes the pointer record as the other drag operations do, but its interface is separate from
// theirs, so a drop target need not be draggable.
void IDragDropReceiver::OnDragDrop(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnDragDrop", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IDragDropReceiver*>(), this, arguments);
}

// Scrolling also travels in a pointer record, so its call object refuses a plain UIEventData.
void IScrollReceiver::OnScroll(PointerEventInfo* eventData)
{
    static InterfaceOperation operation("OnScroll", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IScrollReceiver*>(), this, arguments);
}

// The selection operations take the base record. Their call objects let a null record through, and
// it would arrive in the script method as a null argument.
void ISelectedTickReceiver::OnSelectedTick(UIEventData* eventData)
{
    static InterfaceOperation operation("OnSelectedTick", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<ISelectedTickReceiver*>(), this, arguments);
}

void ISelectedReceiver::OnSelected(UIEventData* eventData)
{
    static InterfaceOperation operation("OnSelected", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<ISelectedReceiver*>(), this, arguments);
}

void IDeselectedReceiver::OnDeselected(UIEventData* eventData)
{
    static InterfaceOperation operation("OnDeselected", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<IDeselectedReceiver*>(), this, arguments);
}

// The one operation that takes a MoveEventInfo; a pointer or base record is refused before it gets
// this far.
void INavigateReceiver::OnNavigate(MoveEventInfo* eventData)
{
    static InterfaceOperation operation("OnNavigate", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<INavigateReceiver*>(), this, arguments);
}

// Submit and cancel use the base record, so a receiver learns from it the owner and the consumed
// flag, with no pointer position or direction.
void ISubmitReceiver::OnSubmit(UIEventData* eventData)
{
    static InterfaceOperation operation("OnSubmit", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<ISubmitReceiver*>(), this, arguments);
}

void ICancelReceiver::OnCancel(UIEventData* eventData)
{
    static InterfaceOperation operation("OnCancel", 1);
    void* arguments[] = {eventData};
    operation.Call(ScriptClassOf<ICancelReceiver*>(), this, arguments);
}

}  // namespace OrvaneEngine::CanvasUI

// The marker has no operation of its own. It gives lists such as ReceiverList one element type for
// receivers of every kind.
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IUIEventReceiver);
// The signature repeats the C++ declaration by hand. The record type has to be the one that the
// operation above puts into its array, since that array carries no type.
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerEnterReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerEnter, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerLeaveReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerLeave, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerPressReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerPress, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerReleaseReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerRelease, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IPointerClickReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnPointerClick, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragPrepareReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragPrepare, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragStartReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragStart, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragMoveReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragMove, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragEndReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragEnd, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDragDropReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDragDrop, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IScrollReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnScroll, void(OrvaneEngine::CanvasUI::PointerEventInfo*)));
// From here the signatures change to the base record, except for INavigateReceiver.
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISelectedTickReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnSelectedTick, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISelectedReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnSelected, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::IDeselectedReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnDeselected, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::INavigateReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnNavigate, void(OrvaneEngine::CanvasUI::MoveEventInfo*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ISubmitReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnSubmit, void(OrvaneEngine::CanvasUI::UIEventData*)));
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::CanvasUI::ICancelReceiver, IMPLEMENTS(OrvaneEngine::CanvasUI::IUIEventReceiver),
                        ABSTRACT_METHOD(OnCancel, void(OrvaneEngine::CanvasUI::UIEventData*)));
