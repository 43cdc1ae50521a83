/*
 * Readies the shared GameUIManager for a screen as it starts: the manager and its
 * screenReadyBehaviour are required before anything changes, then the loading overlay is hidden
 * and basePanel is handed over last.
 */
#include "Scripts/FrontEnd/ScreenStarter.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"

namespace FrontEnd {

void ScreenStarter::Start()
{
    GameUIManager* manager = Required(GameUIManager::get_Instance());
    Required(manager->screenReadyBehaviour)->set_enabled(true);
    manager->HideLoadingOverlay();
    manager->SetBasePanel(basePanel);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ScreenStarter, OrvaneEngine::ScriptBehaviour, FIELD(basePanel), METHOD(Start),
                    METHOD(OnDisable));
