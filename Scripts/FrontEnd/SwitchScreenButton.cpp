/*
 * Passes the button's screen index and popup to the UI manager's SwitchScreen on a click.
 */
#include "Scripts/FrontEnd/SwitchScreenButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace FrontEnd {

void SwitchScreenButton::OnClick()
{
    if (!get_enabled())
        return;
    // The manager is looked up on each click, so the button holds no reference to it.
    Racing::Required(GameUIManager::get_Instance())->SwitchScreen(screenIndex, popup, nullptr);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SwitchScreenButton, OrvaneEngine::ScriptBehaviour, FIELD(screenIndex), FIELD(popup),
                    METHOD(OnClick));
