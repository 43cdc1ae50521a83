#include "Scripts/UIToolkit/Internal/PelkEventListener.h"

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

PelkEventListener* PelkEventListener::GetOrAdd(GameObject* go)
{
    if (!OrvaneEngine::Object::op_Implicit(go))
        RaiseScriptException(nullptr);
    PelkEventListener* listener = go->GetComponent<PelkEventListener>();
    if (!OrvaneEngine::Object::op_Implicit(listener))
        listener = go->AddComponent<PelkEventListener>();
    return listener;
}

void PelkEventListener::Send(Handler* handler)
{
    if (handler != nullptr)
        handler->Invoke(get_gameObject());
}

void PelkEventListener::OnSubmit() { Send(onSubmit); }
void PelkEventListener::OnClick() { Send(onClick); }
void PelkEventListener::OnDoubleClick() { Send(onDoubleClick); }
void PelkEventListener::OnDragStart() { Send(onDragStart); }
void PelkEventListener::OnDragOver() { Send(onDragOver); }
void PelkEventListener::OnDragOut() { Send(onDragOut); }
void PelkEventListener::OnDragEnd() { Send(onDragEnd); }

void PelkEventListener::OnHover(bool hovered)
{
    if (onHover != nullptr)
        onHover->Invoke(get_gameObject(), hovered);
}

void PelkEventListener::OnPress(bool pressed)
{
    if (onPress != nullptr)
        onPress->Invoke(get_gameObject(), pressed);
}

void PelkEventListener::OnSelect(bool selected)
{
    if (onSelect != nullptr)
        onSelect->Invoke(get_gameObject(), selected);
}

void PelkEventListener::OnScroll(float delta)
{
    if (onScroll != nullptr)
        onScroll->Invoke(get_gameObject(), delta);
}

void PelkEventListener::OnDrag(Vector2 delta)
{
    if (onDrag != nullptr)
        onDrag->Invoke(get_gameObject(), delta);
}

void PelkEventListener::OnDrop(GameObject* dropped)
{
    if (onDrop != nullptr)
        onDrop->Invoke(get_gameObject(), dropped);
}

void PelkEventListener::OnKey(KeyCode key)
{
    if (onKey != nullptr)
        onKey->Invoke(get_gameObject(), key);
}

void PelkEventListener::OnTooltip(bool show)
{
    if (onTooltip != nullptr)
        onTooltip->Invoke(get_gameObject(), show);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::Handler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::BoolHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::FloatHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::VectorHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::ObjectHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener::KeyHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkEventListener, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkEventListener::kComponentMenu),
                    FIELD(userValue), FIELD(onSubmit), FIELD(onClick), FIELD(onDoubleClick), FIELD(onHover),
                    FIELD(onPress), FIELD(onSelect), FIELD(onScroll), FIELD(onDragStart), FIELD(onDrag),
                    FIELD(onDragOver), FIELD(onDragOut), FIELD(onDragEnd), FIELD(onDrop), FIELD(onKey),
                    FIELD(onTooltip), METHOD(GetOrAdd), METHOD(OnSubmit), METHOD(OnClick), METHOD(OnDoubleClick),
                    METHOD(OnHover), METHOD(OnPress), METHOD(OnSelect), METHOD(OnScroll), METHOD(OnDragStart),
                    METHOD(OnDrag), METHOD(OnDragOver), METHOD(OnDragOut), METHOD(OnDragEnd), METHOD(OnDrop),
                    METHOD(OnKey), METHOD(OnTooltip));
