#pragma once

#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Pelk {

// Turns the UI event messages its game object receives into callbacks, so
// that code can react to clicks, presses, drags and keys on an object
// without a component of its own. Each callback is multicast (targets run
// in the order they were added) and receives the listener's own game object
// first, then the message's argument, if any; an unset callback means the
// message does nothing. The listener keeps no state besides its fields.
// Main thread only.
class PelkEventListener : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using KeyCode = OrvaneEngine::KeyCode;
    using Vector2 = OrvaneEngine::Vector2;

    class Handler : public DelegateType<Handler, GameObject*> {};
    class BoolHandler : public DelegateType<BoolHandler, GameObject*, bool> {};
    class FloatHandler : public DelegateType<FloatHandler, GameObject*, float> {};
    class VectorHandler : public DelegateType<VectorHandler, GameObject*, Vector2> {};
    class ObjectHandler : public DelegateType<ObjectHandler, GameObject*, GameObject*> {};
    class KeyHandler : public DelegateType<KeyHandler, GameObject*, KeyCode> {};

    static constexpr const char* kComponentMenu = "Pelk/Internal/Event Listener";

    // ---- Fields, in scene-data order ----
    // Free for the listener's user (a list item's key, say); never read here.
    ScriptObject* userValue = nullptr;
    Handler* onSubmit = nullptr;
    Handler* onClick = nullptr;
    Handler* onDoubleClick = nullptr;
    BoolHandler* onHover = nullptr;
    BoolHandler* onPress = nullptr;
    BoolHandler* onSelect = nullptr;
    FloatHandler* onScroll = nullptr;
    Handler* onDragStart = nullptr;
    VectorHandler* onDrag = nullptr;
    Handler* onDragOver = nullptr;
    Handler* onDragOut = nullptr;
    Handler* onDragEnd = nullptr;
    ObjectHandler* onDrop = nullptr;
    KeyHandler* onKey = nullptr;
    BoolHandler* onTooltip = nullptr;

    // The listener on go, added when it has none. A missing object raises
    // "System"."NullReferenceException".
    static PelkEventListener* GetOrAdd(GameObject* go);

    // ---- Receivers of the event messages ----
    // OnSubmit comes from the input field. OnDragOver and OnDragOut drop the
    // dragged object the event camera sends with them.
    void OnSubmit();
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool hovered);
    void OnPress(bool pressed);
    void OnSelect(bool selected);
    void OnScroll(float delta);
    void OnDragStart();
    void OnDrag(Vector2 delta);
    void OnDragOver();
    void OnDragOut();
    void OnDragEnd();
    void OnDrop(GameObject* dropped);
    void OnKey(KeyCode key);
    void OnTooltip(bool show);
};

}  // namespace Pelk
