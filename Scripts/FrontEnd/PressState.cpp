/*
 * Follows the button's press message only while the component is enabled, and lets OnDisable and
 * Release drop the held flag in either state.
 */
#include "Scripts/FrontEnd/PressState.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

void PressState::OnPress(bool isPressed)
{
    if (get_enabled())
        pressed = isPressed;
}

void PressState::OnDisable() { pressed = false; }

void PressState::Release() { pressed = false; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PressState, OrvaneEngine::ScriptBehaviour, FIELD(pressed), METHOD(OnPress),
                    METHOD(OnDisable), METHOD(Release));
