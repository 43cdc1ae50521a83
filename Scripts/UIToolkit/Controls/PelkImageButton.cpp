/*
 * Picks one of four sprite names in response to hover, press and enable messages and passes it to
 * SetSprite, the one place where a name is checked and applied. The enabled state is not stored
 * but read from the collider, so a collider switched directly shows only after the next message or
 * UpdateImage call.
 */
#include "Scripts/UIToolkit/Controls/PelkImageButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

using namespace OrvaneEngine;

namespace Pelk {

bool PelkImageButton::get_isEnabled()
{
    Collider* collider = GetComponent<Collider>();
    return IsAlive(collider) && collider->get_enabled();
}

void PelkImageButton::set_isEnabled(bool value)
{
    Collider* collider = GetComponent<Collider>();
    // Setting the present value again returns here without refreshing the image.
    if (!IsAlive(collider) || collider->get_enabled() == value)
        return;
    collider->set_enabled(value);
    UpdateImage();
}

void PelkImageButton::OnEnable()
{
    if (!IsAlive(target))
        target = get_gameObject()->GetComponentInSubtree<PelkSprite>();
    UpdateImage();
}

void PelkImageButton::OnValidate()
{
    if (!IsAlive(target))
        return;
    // Only empty names take the target's current sprite; names already chosen stay.
    for (ScriptString** name : {&normalSprite, &hoverSprite, &pressedSprite, &disabledSprite})
        if (PelkTools::IsEmptyText(*name))
            *name = target->GetSpriteName();
}

void PelkImageButton::UpdateImage()
{
    if (!IsAlive(target))
        return;
    // The pointer may still be over the object after a release or an enable, so the event camera
    // is asked instead of assuming the normal sprite.
    if (get_isEnabled())
        SetSprite(UICamera::IsPointedOrFocused(get_gameObject()) ? hoverSprite : normalSprite);
    else
        SetSprite(disabledSprite);
}

void PelkImageButton::OnHover(bool isOver)
{
    if (get_isEnabled() && IsAlive(target))
        SetSprite(isOver ? hoverSprite : normalSprite);
}

void PelkImageButton::OnPress(bool pressed)
{
    if (pressed)
        SetSprite(pressedSprite);
    else
        UpdateImage();
}

void PelkImageButton::SetSprite(ScriptString* name)
{
    if (!IsAlive(target))
        return;
    PelkAtlas* atlas = target->GetAtlas();
    // The name is looked up before the widget is touched, so an unset disabledSprite, for example,
    // leaves the sprite and its snapping as they are.
    if (!IsAlive(atlas) || PelkTools::IsEmptyText(name) || atlas->FindRecord(name) == nullptr)
        return;
    target->SetSpriteByName(name);
    // Snapping follows the change so that it works on the new sprite.
    if (pixelSnap)
        PelkWidget::CallSnapToPixels(target);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkImageButton, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkImageButton::kComponentMenu),
                    FIELD(target), FIELD(normalSprite), FIELD(hoverSprite), FIELD(pressedSprite),
                    FIELD(disabledSprite), FIELD(pixelSnap), METHOD(get_isEnabled), METHOD(set_isEnabled),
                    METHOD(UpdateImage), METHOD(OnEnable), METHOD(OnValidate), METHOD(OnHover), METHOD(OnPress));
