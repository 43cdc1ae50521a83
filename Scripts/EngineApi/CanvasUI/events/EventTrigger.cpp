/*
 * Routes each UI event to callbacks stored as data. Every handler does the same thing: it passes
 * its own event kind and the record to Fire, which scans the trigger list and invokes the matching
 * entries. The handlers hold no state, so what happens on an event depends only on the list at
 * that moment.
 */
#include "Scripts/EngineApi/CanvasUI/events/EventTrigger.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/CanvasUI/events/UIEventReceivers.h"

namespace OrvaneEngine::CanvasUI {

void EventTrigger::Fire(int32_t triggerKind, UIEventData* eventData)
{
    // A component whose list was never loaded or assigned still receives events, so a missing list
    // is a normal case and ends here quietly.
    if (triggers == nullptr)
        return;
    for (int32_t i = 0; i < triggers->get_Count(); ++i)
    {
        TriggerEntry* entry = (*triggers)[i];
        // The scan does not stop at the first match, so several entries may share a kind. With
        // entries for click, scroll and click again, the last without a callback, a click invokes
        // only the first.
        if (entry->triggerKind == triggerKind && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}

// The enum argument selects the private Fire overload, which casts it to the number that entries
// store. The record is passed on as its base type UIEventData, so a callback that needs pointer
// details has to cast it back.
void EventTrigger::OnPointerEnter(PointerEventInfo* eventData) { Fire(UIEventKind::PointerEnter, eventData); }

void EventTrigger::OnPointerLeave(PointerEventInfo* eventData) { Fire(UIEventKind::PointerLeave, eventData); }

void EventTrigger::OnPointerPress(PointerEventInfo* eventData) { Fire(UIEventKind::PointerPress, eventData); }

void EventTrigger::OnPointerRelease(PointerEventInfo* eventData) { Fire(UIEventKind::PointerRelease, eventData); }

void EventTrigger::OnPointerClick(PointerEventInfo* eventData) { Fire(UIEventKind::PointerClick, eventData); }

void EventTrigger::OnDragPrepare(PointerEventInfo* eventData) { Fire(UIEventKind::DragPrepare, eventData); }

void EventTrigger::OnDragStart(PointerEventInfo* eventData) { Fire(UIEventKind::DragStart, eventData); }

void EventTrigger::OnDragMove(PointerEventInfo* eventData) { Fire(UIEventKind::DragMove, eventData); }

void EventTrigger::OnDragEnd(PointerEventInfo* eventData) { Fire(UIEventKind::DragEnd, eventData); }

void EventTrigger::OnDragDrop(PointerEventInfo* eventData) { Fire(UIEventKind::DragDrop, eventData); }

void EventTrigger::OnScroll(PointerEventInfo* eventData) { Fire(UIEventKind::Scroll, eventData); }

void EventTrigger::OnSelectedTick(UIEventData* eventData) { Fire(UIEventKind::SelectedTick, eventData); }

void EventTrigger::OnSelected(UIEventData* eventData) { Fire(UIEventKind::Selected, eventData); }

void EventTrigger::OnDeselected(UIEventData* eventData) { Fire(UIEventKind::Deselected, eventData); }

// The move record is also handed over as a plain UIEventData, so callbacks for every kind share
// one signature.
void EventTrigger::OnNavigate(MoveEventInfo* eventData) { Fire(UIEventKind::Navigate, eventData); }

void EventTrigger::OnSubmit(UIEventData* eventData) { Fire(UIEventKind::Submit, eventData); }

void EventTrigger::OnCancel(UIEventData* eventData) { Fire(UIEventKind::Cancel, eventData); }

}  // namespace OrvaneEngine::CanvasUI

// The C++ class inherits none of the receiver interfaces; the IMPLEMENTS entries declare them to
// the script runtime. The component therefore counts as a receiver of all these kinds, whatever
// its list holds. A new kind needs a handler, its IMPLEMENTS entry and its METHOD entry together.
// Fire is registered by signature to pick the overload that takes a number.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::EventTrigger, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Event/Event Trigger"),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerEnterReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerLeaveReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerPressReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerReleaseReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IPointerClickReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragPrepareReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragStartReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragMoveReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragEndReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDragDropReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IScrollReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelectedTickReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISelectedReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IDeselectedReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::INavigateReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ISubmitReceiver),
                    IMPLEMENTS(OrvaneEngine::CanvasUI::ICancelReceiver), FIELD(triggers),
                    METHOD_SIG(Fire, void(int32_t, OrvaneEngine::CanvasUI::UIEventData*)), METHOD(OnPointerEnter),
                    METHOD(OnPointerLeave), METHOD(OnPointerPress), METHOD(OnPointerRelease), METHOD(OnPointerClick),
                    METHOD(OnDragPrepare), METHOD(OnDragStart), METHOD(OnDragMove), METHOD(OnDragEnd),
                    METHOD(OnDragDrop), METHOD(OnScroll), METHOD(OnSelectedTick), METHOD(OnSelected),
                    METHOD(OnDeselected), METHOD(OnNavigate), METHOD(OnSubmit), METHOD(OnCancel));
