/*
 * Maps each UI event message to a callback list and runs it through one shared gate. The message
 * methods only choose a list; Run marks this trigger as current while the callbacks execute, which
 * lets them read who called and blocks every other trigger meanwhile.
 */
#include "Scripts/UIToolkit/Controls/PelkEventTrigger.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

PelkEventTrigger* PelkEventTrigger::current = nullptr;

// Every list starts empty rather than null, so callbacks can be added without creating it first.
PelkEventTrigger::PelkEventTrigger()
    : onHoverOver(NewScriptObject<EventDelegate::List>()), onHoverOut(NewScriptObject<EventDelegate::List>()),
      onPress(NewScriptObject<EventDelegate::List>()), onRelease(NewScriptObject<EventDelegate::List>()),
      onSelect(NewScriptObject<EventDelegate::List>()), onDeselect(NewScriptObject<EventDelegate::List>()),
      onClick(NewScriptObject<EventDelegate::List>()), onDoubleClick(NewScriptObject<EventDelegate::List>()),
      onDragStart(NewScriptObject<EventDelegate::List>()), onDragEnd(NewScriptObject<EventDelegate::List>()),
      onDragOver(NewScriptObject<EventDelegate::List>()), onDragOut(NewScriptObject<EventDelegate::List>()),
      onDrag(NewScriptObject<EventDelegate::List>())
{
}

void PelkEventTrigger::Run(EventDelegate::List* list)
{
    // Nested events are dropped, not queued: if an onClick callback deselects an object and that
    // message arrives during the call, its onDeselect list does not run. This test must stay ahead
    // of Restore, or the nested return would clear the outer trigger's mark.
    if (current != nullptr)
        return;
    // Clears the mark on every way out, including an exception from a callback; a mark left behind
    // would silence all triggers.
    struct Restore {
        ~Restore() { current = nullptr; }
    } restore;
    current = this;
    EventDelegate::Execute(list);
}

// The flag survives only as the choice of list, so callbacks cannot read it.
void PelkEventTrigger::OnHover(bool isOver) { Run(isOver ? onHoverOver : onHoverOut); }
void PelkEventTrigger::OnPress(bool pressed) { Run(pressed ? onPress : onRelease); }
void PelkEventTrigger::OnSelect(bool selected) { Run(selected ? onSelect : onDeselect); }
void PelkEventTrigger::OnClick() { Run(onClick); }
void PelkEventTrigger::OnDoubleClick() { Run(onDoubleClick); }
void PelkEventTrigger::OnDragStart() { Run(onDragStart); }
void PelkEventTrigger::OnDragEnd() { Run(onDragEnd); }
void PelkEventTrigger::OnDragOver(GameObject*) { Run(onDragOver); }
void PelkEventTrigger::OnDragOut(GameObject*) { Run(onDragOut); }
void PelkEventTrigger::OnDrag(Vector2) { Run(onDrag); }

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkEventTrigger, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkEventTrigger::kComponentMenu),
                    STATIC_FIELD(current), FIELD(onHoverOver), FIELD(onHoverOut), FIELD(onPress), FIELD(onRelease),
                    FIELD(onSelect), FIELD(onDeselect), FIELD(onClick), FIELD(onDoubleClick), FIELD(onDragStart),
                    FIELD(onDragEnd), FIELD(onDragOver), FIELD(onDragOut), FIELD(onDrag), METHOD(OnHover),
                    METHOD(OnPress), METHOD(OnSelect), METHOD(OnClick), METHOD(OnDoubleClick), METHOD(OnDragStart),
                    METHOD(OnDragEnd), METHOD(OnDragOver), METHOD(OnDragOut), METHOD(OnDrag));
