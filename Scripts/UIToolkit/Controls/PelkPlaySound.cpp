/*
 * Turns UI messages into sounds by comparing each message with the one configured trigger; on a
 * match, Play hands the clip, volume and pitch to PelkTools. The enable and disable handlers skip
 * the get_canPlay test that the pointer handlers make. OnSelect is routed through OnHover, so
 * selection shares the hover triggers and their edge flag.
 */
#include "Scripts/UIToolkit/Controls/PelkPlaySound.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk {

bool PelkPlaySound::get_canPlay()
{
    if (!get_enabled())
        return false;
    PelkButton* button = GetComponent<PelkButton>();
    // A missing or destroyed button does not block the sound; a live one decides through its
    // enabled state.
    return !IsAlive(button) || PelkButtonColor::CallGetIsEnabled(button);
}

void PelkPlaySound::Play() { PelkTools::PlayUISound(audioClip, volume, pitch); }

void PelkPlaySound::OnEnable()
{
    if (trigger == Trigger::OnEnable)
        Play();
}

void PelkPlaySound::OnDisable()
{
    if (trigger == Trigger::OnDisable)
        Play();
}

void PelkPlaySound::OnHover(bool over)
{
    if (trigger == Trigger::OnMouseOver)
    {
        if (isOver == over)
            return;
        // Stored before get_canPlay is asked, so an edge met while the button is disabled is used
        // up: enabling the button under a resting pointer stays silent until the pointer leaves
        // and comes back.
        isOver = over;
    }
    if (get_canPlay() && ((over && trigger == Trigger::OnMouseOver) || (!over && trigger == Trigger::OnMouseOut)))
        Play();
}

void PelkPlaySound::OnPress(bool isPressed)
{
    if (trigger == Trigger::OnPress)
    {
        if (isOver == isPressed)
            return;
        isOver = isPressed;
    }
    if (get_canPlay() && ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease)))
        Play();
}

void PelkPlaySound::OnClick()
{
    if (get_canPlay() && trigger == Trigger::OnClick)
        Play();
}

void PelkPlaySound::OnSelect(bool isSelected)
{
    // Gaining selection counts only under controller input, but losing it is passed on under any
    // scheme, which lets isOver fall back to false.
    if (get_canPlay() && (!isSelected || UICamera::activeScheme == UICamera::InputScheme::ControllerInput))
        OnHover(isSelected);
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkPlaySound::Trigger);
ORVANE_SCRIPT_CLASS(Pelk::PelkPlaySound, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkPlaySound::kComponentMenu),
                    FIELD(audioClip), FIELD(trigger), FIELD(volume), FIELD(pitch),
                    PRIVATE_FIELD(isOver, System::NonSerializedAttribute), METHOD(get_canPlay), METHOD(Play),
                    METHOD(OnEnable), METHOD(OnDisable), METHOD(OnHover), METHOD(OnPress), METHOD(OnClick),
                    METHOD(OnSelect));
