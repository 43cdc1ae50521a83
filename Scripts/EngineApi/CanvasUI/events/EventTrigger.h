#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/events/TriggerEntry.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine::CanvasUI {

// Receives every kind of UI event and forwards each to the entries set up
// for its number (the kind's UIEventKind value), so a designer attaches
// stored callbacks without writing a receiver. `triggers` stays null until
// loaded or assigned.
class EventTrigger : public ScriptBehaviour {
public:
    using EntryList = System::Collections::Generic::List<TriggerEntry*>;

    EntryList* triggers = nullptr;

    // Invokes, in list order, the callback of every entry of the number (the
    // count read again at each step, so an entry added by a callback fires
    // too); entries without a callback are skipped; nothing without a list.
    void Fire(int32_t triggerKind, UIEventData* eventData);

    void OnPointerEnter(PointerEventInfo* eventData);
    void OnPointerLeave(PointerEventInfo* eventData);
    void OnPointerPress(PointerEventInfo* eventData);
    void OnPointerRelease(PointerEventInfo* eventData);
    void OnPointerClick(PointerEventInfo* eventData);
    void OnDragPrepare(PointerEventInfo* eventData);
    void OnDragStart(PointerEventInfo* eventData);
    void OnDragMove(PointerEventInfo* eventData);
    void OnDragEnd(PointerEventInfo* eventData);
    void OnDragDrop(PointerEventInfo* eventData);
    void OnScroll(PointerEventInfo* eventData);
    void OnSelectedTick(UIEventData* eventData);
    void OnSelected(UIEventData* eventData);
    void OnDeselected(UIEventData* eventData);
    void OnNavigate(MoveEventInfo* eventData);
    void OnSubmit(UIEventData* eventData);
    void OnCancel(UIEventData* eventData);

private:
    void Fire(UIEventKind kind, UIEventData* eventData) { Fire(static_cast<int32_t>(kind), eventData); }
};

}  // namespace OrvaneEngine::CanvasUI
