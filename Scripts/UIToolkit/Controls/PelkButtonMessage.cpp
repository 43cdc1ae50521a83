/*
 * Sends a named message to an object, or to its subtree, when an event matches the configured
 * trigger. Each event handler compares its own event with the trigger and hands over to Send.
 * Selection and re-enabling are replayed as hover events, so they can fire only the two hover
 * triggers.
 */
#include "Scripts/UIToolkit/Controls/PelkButtonMessage.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkButtonMessage::Start() { started = true; }

void PelkButtonMessage::OnEnable()
{
    // Enabling before Start sends nothing. A later enable reports the current hover state, so with
    // HoverOut an object that is not pointed at sends its message on being enabled.
    if (started)
        OnHover(UICamera::IsPointedOrFocused(get_gameObject()));
}

void PelkButtonMessage::OnHover(bool isOver)
{
    if (get_enabled() && ((isOver && trigger == Trigger::HoverIn) || (!isOver && trigger == Trigger::HoverOut)))
        Send();
}

void PelkButtonMessage::OnPress(bool isPressed)
{
    if (get_enabled() && ((isPressed && trigger == Trigger::Press) || (!isPressed && trigger == Trigger::Release)))
        Send();
}

void PelkButtonMessage::OnSelect(bool isSelected)
{
    // Losing selection counts as hover out in every input scheme, but gaining it counts as hover
    // in only under controller input.
    if (get_enabled() && (!isSelected || UICamera::activeScheme == UICamera::InputScheme::ControllerInput))
        OnHover(isSelected);
}

void PelkButtonMessage::OnClick()
{
    if (get_enabled() && trigger == Trigger::Click)
        Send();
}

void PelkButtonMessage::OnDoubleClick()
{
    if (get_enabled() && trigger == Trigger::DoubleClick)
        Send();
}

void PelkButtonMessage::Send()
{
    if (PelkTools::IsEmptyText(messageName))
        return;
    // The fallback is written to the field, so later sends reuse it.
    if (!IsAlive(target))
        target = get_gameObject();
    if (!includeChildren)
    {
        target->SendMessage(messageName, get_gameObject(), SendMessageOptions::DontRequireReceiver);
        return;
    }
    Array<Transform*>* subtree = target->GetComponentsInSubtree<Transform>();
    for (int32_t i = 0; i < subtree->Count(); ++i)
    {
        Transform* t = (*subtree)[static_cast<uintptr_t>(i)];
        // The argument stays the sender's own object for every receiver, not the receiver's.
        t->get_gameObject()->SendMessage(messageName, get_gameObject(), SendMessageOptions::DontRequireReceiver);
    }
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkButtonMessage::Trigger);
ORVANE_SCRIPT_CLASS(Pelk::PelkButtonMessage, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkButtonMessage::kComponentMenu),
                    FIELD(target), FIELD(messageName), FIELD(trigger), FIELD(includeChildren),
                    PRIVATE_FIELD(started, System::NonSerializedAttribute), METHOD(Start), METHOD(OnEnable),
                    METHOD(OnHover), METHOD(OnPress), METHOD(OnSelect), METHOD(OnClick), METHOD(OnDoubleClick));
