#pragma once

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"

namespace Pelk {

// Runs one callback list per UI event message its game object receives, so
// a scene wires events to methods without code. The message's argument is
// not passed on. Triggers do not nest: while any trigger runs a list
// (`current` set), every trigger ignores its events. Main thread only.
class PelkEventTrigger : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using Vector2 = OrvaneEngine::Vector2;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Event Trigger";

    // The trigger whose list is running; null otherwise.
    static PelkEventTrigger* current;

    // ---- Fields, in scene-data order ----
    EventDelegate::List* onHoverOver;
    EventDelegate::List* onHoverOut;
    EventDelegate::List* onPress;
    EventDelegate::List* onRelease;
    EventDelegate::List* onSelect;
    EventDelegate::List* onDeselect;
    EventDelegate::List* onClick;
    EventDelegate::List* onDoubleClick;
    EventDelegate::List* onDragStart;
    EventDelegate::List* onDragEnd;
    EventDelegate::List* onDragOver;
    EventDelegate::List* onDragOut;
    EventDelegate::List* onDrag;

    PelkEventTrigger();

    // ---- UI event messages ----
    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnSelect(bool selected);
    void OnClick();
    void OnDoubleClick();
    void OnDragStart();
    void OnDragEnd();
    void OnDragOver(GameObject* go);
    void OnDragOut(GameObject* go);
    void OnDrag(Vector2 delta);

private:
    ORVANE_SCRIPT_ACCESS;

    void Run(EventDelegate::List* list);
};

}  // namespace Pelk
