#pragma once

#include "Scripts/EngineApi/CanvasUI/events/RecyclePool.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"
#include "Scripts/EngineApi/EventRouting.h"

namespace OrvaneEngine::CanvasUI {

// The shared state of UI event delivery: one call object per event kind,
// which the input modules hand to EventRouting::Execute and ExecuteUpwards,
// the pool of receiver lists, and the pool of ancestor chains that upward
// delivery walks. Made on first use, kept for the process. Main thread only.
//
// Each call object converts the record to its kind's record type (pointer
// kinds to PointerEventInfo, Navigate to MoveEventInfo; a record of another
// type raises "System"."ArgumentException", which delivery logs) and calls
// the receiver's operation with it.
//
// Every upward delivery takes its own chain from the chain pool, so a
// receiver that starts another upward delivery leaves the outer walk intact.
class UIEventDispatch : public ScriptObject {
public:
    using ReceiverList = System::Collections::Generic::List<IUIEventReceiver*>;
    using TransformList = System::Collections::Generic::List<Transform*>;

    static HandlerFunction<IPointerEnterReceiver>* get_pointerEnterCall();
    static HandlerFunction<IPointerLeaveReceiver>* get_pointerLeaveCall();
    static HandlerFunction<IPointerPressReceiver>* get_pointerPressCall();
    static HandlerFunction<IPointerReleaseReceiver>* get_pointerReleaseCall();
    static HandlerFunction<IPointerClickReceiver>* get_pointerClickCall();
    static HandlerFunction<IDragPrepareReceiver>* get_dragPrepareCall();
    static HandlerFunction<IDragStartReceiver>* get_dragStartCall();
    static HandlerFunction<IDragMoveReceiver>* get_dragMoveCall();
    static HandlerFunction<IDragEndReceiver>* get_dragEndCall();
    static HandlerFunction<IDragDropReceiver>* get_dragDropCall();
    static HandlerFunction<IScrollReceiver>* get_scrollCall();
    static HandlerFunction<ISelectedTickReceiver>* get_selectedTickCall();
    static HandlerFunction<ISelectedReceiver>* get_selectedCall();
    static HandlerFunction<IDeselectedReceiver>* get_deselectedCall();
    static HandlerFunction<INavigateReceiver>* get_navigateCall();
    static HandlerFunction<ISubmitReceiver>* get_submitCall();
    static HandlerFunction<ICancelReceiver>* get_cancelCall();

    // Receiver lists: none made on take, cleared on return.
    static RecyclePool<ReceiverList>* get_receiverListPool();
    // Ancestor chains, one per upward delivery: cleared on return.
    static RecyclePool<TransformList>* get_ancestorChainPool();

    // Clears the chain, then, unless the root is null (engine equality),
    // appends the root's transform and each parent up to the top.
    static void BuildAncestorChain(GameObject* root, TransformList* chain);

    // The return action of the receiver-list pool.
    static void ClearReceiverList(ReceiverList* list);
    static void ClearAncestorChain(TransformList* chain);

private:
    ORVANE_SCRIPT_ACCESS;

    // Makes the call objects and the pools, once.
    static void EnsureCreated();

    static HandlerFunction<IPointerEnterReceiver>* s_PointerEnterCall;
    static HandlerFunction<IPointerLeaveReceiver>* s_PointerLeaveCall;
    static HandlerFunction<IPointerPressReceiver>* s_PointerPressCall;
    static HandlerFunction<IPointerReleaseReceiver>* s_PointerReleaseCall;
    static HandlerFunction<IPointerClickReceiver>* s_PointerClickCall;
    static HandlerFunction<IDragPrepareReceiver>* s_DragPrepareCall;
    static HandlerFunction<IDragStartReceiver>* s_DragStartCall;
    static HandlerFunction<IDragMoveReceiver>* s_DragMoveCall;
    static HandlerFunction<IDragEndReceiver>* s_DragEndCall;
    static HandlerFunction<IDragDropReceiver>* s_DragDropCall;
    static HandlerFunction<IScrollReceiver>* s_ScrollCall;
    static HandlerFunction<ISelectedTickReceiver>* s_SelectedTickCall;
    static HandlerFunction<ISelectedReceiver>* s_SelectedCall;
    static HandlerFunction<IDeselectedReceiver>* s_DeselectedCall;
    static HandlerFunction<INavigateReceiver>* s_NavigateCall;
    static HandlerFunction<ISubmitReceiver>* s_SubmitCall;
    static HandlerFunction<ICancelReceiver>* s_CancelCall;
    static RecyclePool<ReceiverList>* s_ReceiverListPool;
    static RecyclePool<TransformList>* s_AncestorChainPool;
};

}  // namespace OrvaneEngine::CanvasUI
