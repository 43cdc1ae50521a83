/*
 * Builds and hands out the shared objects that UI event delivery runs on. Any getter first goes
 * through EnsureCreated, which on the first call makes the whole set: seventeen call objects and
 * two pools. Each call object wraps its own instance of the Deliver template, which checks the
 * type of the untyped record and then runs one receiver operation on the receiver it was given.
 * The receiver interface and record type are worked out at compile time from the operation's
 * signature, so a kind is described by its operation alone. BuildAncestorChain fills the list that
 * an upward delivery walks.
 */
#include "Scripts/EngineApi/CanvasUI/events/UIEventDispatch.h"

#include <type_traits>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"

namespace OrvaneEngine::CanvasUI {

// These statics stay null until EnsureCreated runs, so code in this class should reach them
// through the getters and not read them directly.
HandlerFunction<IPointerEnterReceiver>* UIEventDispatch::s_PointerEnterCall = nullptr;
HandlerFunction<IPointerLeaveReceiver>* UIEventDispatch::s_PointerLeaveCall = nullptr;
HandlerFunction<IPointerPressReceiver>* UIEventDispatch::s_PointerPressCall = nullptr;
HandlerFunction<IPointerReleaseReceiver>* UIEventDispatch::s_PointerReleaseCall = nullptr;
HandlerFunction<IPointerClickReceiver>* UIEventDispatch::s_PointerClickCall = nullptr;
HandlerFunction<IDragPrepareReceiver>* UIEventDispatch::s_DragPrepareCall = nullptr;
HandlerFunction<IDragStartReceiver>* UIEventDispatch::s_DragStartCall = nullptr;
HandlerFunction<IDragMoveReceiver>* UIEventDispatch::s_DragMoveCall = nullptr;
HandlerFunction<IDragEndReceiver>* UIEventDispatch::s_DragEndCall = nullptr;
HandlerFunction<IDragDropReceiver>* UIEventDispatch::s_DragDropCall = nullptr;
HandlerFunction<IScrollReceiver>* UIEventDispatch::s_ScrollCall = nullptr;
HandlerFunction<ISelectedTickReceiver>* UIEventDispatch::s_SelectedTickCall = nullptr;
HandlerFunction<ISelectedReceiver>* UIEventDispatch::s_SelectedCall = nullptr;
HandlerFunction<IDeselectedReceiver>* UIEventDispatch::s_DeselectedCall = nullptr;
HandlerFunction<INavigateReceiver>* UIEventDispatch::s_NavigateCall = nullptr;
HandlerFunction<ISubmitReceiver>* UIEventDispatch::s_SubmitCall = nullptr;
HandlerFunction<ICancelReceiver>* UIEventDispatch::s_CancelCall = nullptr;
// This pointer doubles as the flag that the set has been made; EnsureCreated tests it and no
// other.
RecyclePool<UIEventDispatch::ReceiverList>* UIEventDispatch::s_ReceiverListPool = nullptr;
RecyclePool<UIEventDispatch::TransformList>* UIEventDispatch::s_AncestorChainPool = nullptr;

namespace {

// The record of the kinds that take the base record: null as it is, an
// object of another type refused as the other kinds refuse theirs.
UIEventData* BaseRecordOf(ScriptObject* eventData)
{
    // A receiver of a base-record kind, such as OnSelected or OnSubmit, can therefore be called
    // with a null record and has to allow for it.
    return eventData == nullptr ? nullptr : EventRouting::RequireEventRecord<UIEventData>(eventData);
}

// The receiver interface and the record type of a receiver operation.
template <class Operation>
struct OperationOf;
// Takes a member function pointer type apart. For &IScrollReceiver::OnScroll, Receiver becomes
// IScrollReceiver and RecordType becomes PointerEventInfo. An operation that returns a value, is
// const or takes other than one pointer does not match, and because the primary template has no
// body, using it stops the build.
template <class R, class Record>
struct OperationOf<void (R::*)(Record*)> {
    using Receiver = R;
    using RecordType = Record;
};

// The record as the type the operation takes.
template <class Record>
Record* RecordAs(ScriptObject* eventData)
{
    // The branch is chosen while compiling, so each record type contains just one of the two
    // calls. UIEventData goes through the null-tolerant path; PointerEventInfo and MoveEventInfo
    // go straight to the type check.
    if constexpr (std::is_same_v<Record, UIEventData>)
        return BaseRecordOf(eventData);
    else
        return EventRouting::RequireEventRecord<Record>(eventData);
}

// The body of each call object: the record as the kind's record type, then
// the receiver's operation.
template <auto Operation>
void Deliver(typename OperationOf<decltype(Operation)>::Receiver* receiver, ScriptObject* eventData)
{
    (receiver->*Operation)(RecordAs<typename OperationOf<decltype(Operation)>::RecordType>(eventData));
}

// The operation is a template argument and not a stored value, so every kind gets its own Deliver
// function with nothing to capture. That lets a plain function address serve as the body of the
// call object.
template <auto Operation>
HandlerFunction<typename OperationOf<decltype(Operation)>::Receiver>* MakeCall()
{
    return HandlerFunction<typename OperationOf<decltype(Operation)>::Receiver>::New(&Deliver<Operation>);
}

}  // namespace

// Runs at the top of each getter and costs one pointer test after the first call. There is no lock
// around the test or the assignments, which is why callers must stay on the main thread.
void UIEventDispatch::EnsureCreated()
{
    // A non-null list pool means that the call objects exist, because they are assigned before it.
    // A call object added for a new kind has to be made above that assignment too, to keep this
    // test truthful.
    if (s_ReceiverListPool != nullptr)
        return;
    // The type of each call object follows from the operation named here. Pairing a field with the
    // operation of a different interface gives a pointer of the wrong HandlerFunction type and
    // does not compile.
    s_PointerEnterCall = MakeCall<&IPointerEnterReceiver::OnPointerEnter>();
    s_PointerLeaveCall = MakeCall<&IPointerLeaveReceiver::OnPointerLeave>();
    s_PointerPressCall = MakeCall<&IPointerPressReceiver::OnPointerPress>();
    s_PointerReleaseCall = MakeCall<&IPointerReleaseReceiver::OnPointerRelease>();
    s_PointerClickCall = MakeCall<&IPointerClickReceiver::OnPointerClick>();
    s_DragPrepareCall = MakeCall<&IDragPrepareReceiver::OnDragPrepare>();
    s_DragStartCall = MakeCall<&IDragStartReceiver::OnDragStart>();
    s_DragMoveCall = MakeCall<&IDragMoveReceiver::OnDragMove>();
    s_DragEndCall = MakeCall<&IDragEndReceiver::OnDragEnd>();
    s_DragDropCall = MakeCall<&IDragDropReceiver::OnDragDrop>();
    s_ScrollCall = MakeCall<&IScrollReceiver::OnScroll>();
    s_SelectedTickCall = MakeCall<&ISelectedTickReceiver::OnSelectedTick>();
    s_SelectedCall = MakeCall<&ISelectedReceiver::OnSelected>();
    s_DeselectedCall = MakeCall<&IDeselectedReceiver::OnDeselected>();
    s_NavigateCall = MakeCall<&INavigateReceiver::OnNavigate>();
    s_SubmitCall = MakeCall<&ISubmitReceiver::OnSubmit>();
    s_CancelCall = MakeCall<&ICancelReceiver::OnCancel>();
    // The null first argument means that nothing is done to a list when it is taken. Emptiness
    // therefore rests on the return action: a list given back with three receivers is cleared
    // then, and the next taker finds none.
    s_ReceiverListPool =
        RecyclePool<ReceiverList>::New(nullptr, EventAction<ReceiverList*>::New(&UIEventDispatch::ClearReceiverList));
    // BuildAncestorChain clears a chain it is given; the return drops what
    // the chain held.
    s_AncestorChainPool =
        RecyclePool<TransformList>::New(nullptr, EventAction<TransformList*>::New(&UIEventDispatch::ClearAncestorChain));
}

// Whichever getter is called first creates the objects of all kinds, so the order in which input
// modules ask for them does not matter. Later calls return the same object.
HandlerFunction<IPointerEnterReceiver>* UIEventDispatch::get_pointerEnterCall()
{
    EnsureCreated();
    return s_PointerEnterCall;
}

HandlerFunction<IPointerLeaveReceiver>* UIEventDispatch::get_pointerLeaveCall()
{
    EnsureCreated();
    return s_PointerLeaveCall;
}

HandlerFunction<IPointerPressReceiver>* UIEventDispatch::get_pointerPressCall()
{
    EnsureCreated();
    return s_PointerPressCall;
}

HandlerFunction<IPointerReleaseReceiver>* UIEventDispatch::get_pointerReleaseCall()
{
    EnsureCreated();
    return s_PointerReleaseCall;
}

HandlerFunction<IPointerClickReceiver>* UIEventDispatch::get_pointerClickCall()
{
    EnsureCreated();
    return s_PointerClickCall;
}

HandlerFunction<IDragPrepareReceiver>* UIEventDispatch::get_dragPrepareCall()
{
    EnsureCreated();
    return s_DragPrepareCall;
}

HandlerFunction<IDragStartReceiver>* UIEventDispatch::get_dragStartCall()
{
    EnsureCreated();
    return s_DragStartCall;
}

HandlerFunction<IDragMoveReceiver>* UIEventDispatch::get_dragMoveCall()
{
    EnsureCreated();
    return s_DragMoveCall;
}

HandlerFunction<IDragEndReceiver>* UIEventDispatch::get_dragEndCall()
{
    EnsureCreated();
    return s_DragEndCall;
}

HandlerFunction<IDragDropReceiver>* UIEventDispatch::get_dragDropCall()
{
    EnsureCreated();
    return s_DragDropCall;
}

HandlerFunction<IScrollReceiver>* UIEventDispatch::get_scrollCall()
{
    EnsureCreated();
    return s_ScrollCall;
}

HandlerFunction<ISelectedTickReceiver>* UIEventDispatch::get_selectedTickCall()
{
    EnsureCreated();
    return s_SelectedTickCall;
}

HandlerFunction<ISelectedReceiver>* UIEventDispatch::get_selectedCall()
{
    EnsureCreated();
    return s_SelectedCall;
}

HandlerFunction<IDeselectedReceiver>* UIEventDispatch::get_deselectedCall()
{
    EnsureCreated();
    return s_DeselectedCall;
}

HandlerFunction<INavigateReceiver>* UIEventDispatch::get_navigateCall()
{
    EnsureCreated();
    return s_NavigateCall;
}

HandlerFunction<ISubmitReceiver>* UIEventDispatch::get_submitCall()
{
    EnsureCreated();
    return s_SubmitCall;
}

HandlerFunction<ICancelReceiver>* UIEventDispatch::get_cancelCall()
{
    EnsureCreated();
    return s_CancelCall;
}

// Whoever takes a list has to give it back to this pool, since the clearing happens on return.
RecyclePool<UIEventDispatch::ReceiverList>* UIEventDispatch::get_receiverListPool()
{
    EnsureCreated();
    return s_ReceiverListPool;
}

// A chain should stay out of the pool until its walk has ended, because returning it empties it.
RecyclePool<UIEventDispatch::TransformList>* UIEventDispatch::get_ancestorChainPool()
{
    EnsureCreated();
    return s_AncestorChainPool;
}

// Orders the chain from the object itself outwards. For a label inside a button inside a panel it
// holds the label's transform at index 0, then the button's, then the panel's, so walking from the
// front meets the nearest receiver first.
void UIEventDispatch::BuildAncestorChain(GameObject* root, TransformList* chain)
{
    // Clearing comes before the null test so that a null root yields an empty chain and not the
    // ancestors of an earlier walk.
    chain->Clear();
    if (!Object::op_Implicit(root))
        return;
    // Parents are followed by plain pointer comparison; the transform at the top has a null
    // parent, which ends the loop.
    for (Transform* transform = root->get_transform(); transform != nullptr; transform = transform->get_parent())
        chain->Add(transform);
}

// Also drops the references to the receivers, so an idle list in the pool does not hold on to
// components of a closed screen.
void UIEventDispatch::ClearReceiverList(ReceiverList* list) { list->Clear(); }

// Does the same for transforms, which BuildAncestorChain's own clear would otherwise drop only at
// the next use.
void UIEventDispatch::ClearAncestorChain(TransformList* chain) { chain->Clear(); }

}  // namespace OrvaneEngine::CanvasUI

// Registers all nineteen statics. Of the methods, the call getters, BuildAncestorChain and
// ClearReceiverList are listed; a new event kind needs its field and its getter added here as
// well.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::UIEventDispatch, System::Object,                    STATIC_FIELD(s_PointerEnterCall), STATIC_FIELD(s_PointerLeaveCall),
                    STATIC_FIELD(s_PointerPressCall), STATIC_FIELD(s_PointerReleaseCall),
                    STATIC_FIELD(s_PointerClickCall), STATIC_FIELD(s_DragPrepareCall), STATIC_FIELD(s_DragStartCall),
                    STATIC_FIELD(s_DragMoveCall), STATIC_FIELD(s_DragEndCall), STATIC_FIELD(s_DragDropCall),
                    STATIC_FIELD(s_ScrollCall), STATIC_FIELD(s_SelectedTickCall), STATIC_FIELD(s_SelectedCall),
                    STATIC_FIELD(s_DeselectedCall), STATIC_FIELD(s_NavigateCall), STATIC_FIELD(s_SubmitCall),
                    STATIC_FIELD(s_CancelCall), STATIC_FIELD(s_ReceiverListPool), STATIC_FIELD(s_AncestorChainPool),
                    METHOD(get_pointerEnterCall), METHOD(get_pointerLeaveCall), METHOD(get_pointerPressCall),
                    METHOD(get_pointerReleaseCall), METHOD(get_pointerClickCall), METHOD(get_dragPrepareCall),
                    METHOD(get_dragStartCall), METHOD(get_dragMoveCall), METHOD(get_dragEndCall),
                    METHOD(get_dragDropCall), METHOD(get_scrollCall), METHOD(get_selectedTickCall),
                    METHOD(get_selectedCall), METHOD(get_deselectedCall), METHOD(get_navigateCall),
                    METHOD(get_submitCall), METHOD(get_cancelCall), METHOD(BuildAncestorChain),
                    METHOD(ClearReceiverList));
