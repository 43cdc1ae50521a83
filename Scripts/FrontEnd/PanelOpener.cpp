/*
 * Turns a click into a pushed panel; both quiet exits come before the manager is fetched, so a
 * click with nothing to open raises nothing.
 */
#include "Scripts/FrontEnd/PanelOpener.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"

namespace FrontEnd {

void PanelOpener::OnClick()
{
    if (!get_enabled() || !OrvaneEngine::Object::op_Implicit(targetPanel))
        return;
    Required(GameUIManager::get_Instance())->PushPanel(targetPanel);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PanelOpener, OrvaneEngine::ScriptBehaviour, FIELD(targetPanel), METHOD(OnClick));
