/*
 * Relays UI messages to a target object, each under its own on/off flag. The message methods pack
 * their argument as a script object and pass it with the message name to one shared method, which
 * decides whether to send.
 */
#include "Scripts/UIToolkit/Controls/PelkForwardEvents.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace Pelk {

namespace {

// T is deduced from the argument, so the box carries the exact type, such as bool, float or
// Vector2, that the receiving method takes.
template <class T>
ScriptObject* ForwardedBox(T value)
{
    return OrvaneEngine::ValueTypeSupport::BoxValue(typeid(T), &value);
}

}  // namespace

// Tests the flag and the target on each call, so both can change at run time. The caller has
// already boxed the argument by then, even when the flag is off.
void PelkForwardEvents::Forward(bool flag, const char* message, ScriptObject* argument)
{
    if (flag && OrvaneEngine::Object::op_Implicit(target))
        target->SendMessage(ScriptString::NewUtf8(message), argument,
                            OrvaneEngine::SendMessageOptions::DontRequireReceiver);
}

// The receiver is found by this text, so it must match the method name exactly, including case.
void PelkForwardEvents::OnHover(bool isOver) { Forward(onHover, "OnHover", ForwardedBox(isOver)); }
void PelkForwardEvents::OnPress(bool pressed) { Forward(onPress, "OnPress", ForwardedBox(pressed)); }
void PelkForwardEvents::OnClick() { Forward(onClick, "OnClick", nullptr); }
void PelkForwardEvents::OnDoubleClick() { Forward(onDoubleClick, "OnDoubleClick", nullptr); }
void PelkForwardEvents::OnSelect(bool selected) { Forward(onSelect, "OnSelect", ForwardedBox(selected)); }
void PelkForwardEvents::OnDrag(Vector2 delta) { Forward(onDrag, "OnDrag", ForwardedBox(delta)); }
// A game object is already a script object and goes through unboxed.
void PelkForwardEvents::OnDrop(GameObject* go) { Forward(onDrop, "OnDrop", go); }
void PelkForwardEvents::OnSubmit() { Forward(onSubmit, "OnSubmit", nullptr); }
void PelkForwardEvents::OnScroll(float delta) { Forward(onScroll, "OnScroll", ForwardedBox(delta)); }

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkForwardEvents, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkForwardEvents::kComponentMenu),
                    FIELD(target), FIELD(onHover), FIELD(onPress), FIELD(onClick), FIELD(onDoubleClick),
                    FIELD(onSelect), FIELD(onDrag), FIELD(onDrop), FIELD(onSubmit), FIELD(onScroll), METHOD(OnHover),
                    METHOD(OnPress), METHOD(OnClick), METHOD(OnDoubleClick), METHOD(OnSelect), METHOD(OnDrag),
                    METHOD(OnDrop), METHOD(OnSubmit), METHOD(OnScroll));
