/*
 * Turns a touch button into a switch: each successful press inverts the stored toggle state and
 * then picks the matching texture.
 */
#include "Scripts/Racing/Input/TouchToggleButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

TouchToggleButton::TouchToggleButton() { oneShot = true; }

void TouchToggleButton::Update()
{
    if (releasedAlpha < 0.0f)
        releasedAlpha = 0.0f;
    bool hit = false;
    if (!BeginFrame(hit))
        return;
    if (!TryPress(hit))
    {
        Release();
        return;
    }
    const bool toggled = !Toggled();
    SetToggled(toggled);
    // A missing texture leaves the image as it was, while the toggle state still changes.
    OrvaneEngine::Texture* shown = toggled ? onTexture : offTexture;
    if (Alive(shown))
        texture->set_texture(shown);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TouchToggleButton, Racing::TouchButton, FIELD(offTexture), FIELD(onTexture),
                    METHOD(Update));
