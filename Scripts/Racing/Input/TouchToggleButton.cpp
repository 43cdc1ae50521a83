#include "Scripts/Racing/Input/TouchToggleButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

TouchToggleButton::TouchToggleButton() { oneShot = true; }

void TouchToggleButton::Update()
{
    if (!Alive(manager) || !Alive(texture))
        return;
    if (releasedAlpha < 0.0f)
        releasedAlpha = 0.0f;
    FindHoldingTouch();
    if (oneShot && !ready)
    {
        state = kStateReleased;
        SetPressed(false);
    }
    if (currentTouch == nullptr)
    {
        ready = true;
        return;
    }
    if (!TryPress())
    {
        Release();
        return;
    }
    const bool toggled = !Toggled();
    SetToggled(toggled);
    OrvaneEngine::Texture* shown = toggled ? onTexture : offTexture;
    if (Alive(shown))
        texture->set_texture(shown);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TouchToggleButton, Racing::TouchButton, FIELD(offTexture), FIELD(onTexture),
                    METHOD(Update));
