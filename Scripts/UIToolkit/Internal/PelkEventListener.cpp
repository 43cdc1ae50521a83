/*
 * Forwards the UI messages that arrive at a game object to the callbacks stored in this
 * component's fields. A user calls GetOrAdd for the object and sets the callbacks wanted; when a
 * message arrives, its receiver passes the own game object and the message's argument to Send,
 * which invokes the callback if there is one. The receivers share no state and need no order among
 * themselves.
 */
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

namespace {

// Calls the callback, when set, with the object and the message's argument.
template <class Callback, class... Arguments> void Send(Callback* callback, Arguments... arguments)
{
    // The arguments must match the delegate type's parameters, own game object first, or the call
    // does not compile.
    if (callback != nullptr)
        callback->Invoke(arguments...);
}

}  // namespace

PelkEventListener* PelkEventListener::GetOrAdd(GameObject* go)
{
    // Checked first, so that a missing object raises the script exception before any component
    // lookup.
    if (!OrvaneEngine::Object::op_Implicit(go))
        RaiseScriptException(nullptr);
    PelkEventListener* listener = go->GetComponent<PelkEventListener>();
    // A second call for the same object gives the listener found there, so callbacks set earlier
    // stay and several users share one set of fields.
    if (!OrvaneEngine::Object::op_Implicit(listener))
        listener = go->AddComponent<PelkEventListener>();
    return listener;
}

void PelkEventListener::OnSubmit() { Send(onSubmit, get_gameObject()); }
void PelkEventListener::OnClick() { Send(onClick, get_gameObject()); }
void PelkEventListener::OnDoubleClick() { Send(onDoubleClick, get_gameObject()); }
void PelkEventListener::OnHover(bool hovered) { Send(onHover, get_gameObject(), hovered); }
void PelkEventListener::OnPress(bool pressed) { Send(onPress, get_gameObject(), pressed); }
void PelkEventListener::OnSelect(bool selected) { Send(onSelect, get_gameObject(), selected); }
void PelkEventListener::OnScroll(float delta) { Send(onScroll, get_gameObject(), delta); }
void PelkEventListener::OnDragStart() { Send(onDragStart, get_gameObject()); }
void PelkEventListener::OnDrag(Vector2 delta) { Send(onDrag, get_gameObject(), delta); }
void PelkEventListener::OnDragOver() { Send(onDragOver, get_gameObject()); }
void PelkEventListener::OnDragOut() { Send(onDragOut, get_gameObject()); }
void PelkEventListener::OnDragEnd() { Send(onDragEnd, get_gameObject()); }
// Two game objects are passed: first the one that received the drop, then the one that was dropped
// on it.
void PelkEventListener::OnDrop(GameObject* dropped) { Send(onDrop, get_gameObject(), dropped); }
void PelkEventListener::OnKey(KeyCode key) { Send(onKey, get_gameObject(), key); }
void PelkEventListener::OnTooltip(bool show) { Send(onTooltip, get_gameObject(), show); }

}  // namespace Pelk

// Each handler type nested in the class has its own entry here as a multicast delegate; a new
// handler type needs one as well.
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::Handler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::BoolHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::FloatHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::VectorHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::ObjectHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::KeyHandler, System::MulticastDelegate);
// The FIELD entries follow the order of the member declarations, which is the scene-data order, so
// a new callback belongs at the same position in both. Its receiver needs a METHOD entry.
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkEventListener::kComponentMenu),
                    FIELD(userValue), FIELD(onSubmit), FIELD(onClick), FIELD(onDoubleClick), FIELD(onHover),
                    FIELD(onPress), FIELD(onSelect), FIELD(onScroll), FIELD(onDragStart), FIELD(onDrag),
                    FIELD(onDragOver), FIELD(onDragOut), FIELD(onDragEnd), FIELD(onDrop), FIELD(onKey),
                    FIELD(onTooltip), METHOD(GetOrAdd), METHOD(OnSubmit), METHOD(OnClick), METHOD(OnDoubleClick),
                    METHOD(OnHover), METHOD(OnPress), METHOD(OnSelect), METHOD(OnScroll), METHOD(OnDragStart),
                    METHOD(OnDrag), METHOD(OnDragOver), METHOD(OnDragOut), METHOD(OnDragEnd), METHOD(OnDrop),
                    METHOD(OnKey), METHOD(OnTooltip));
