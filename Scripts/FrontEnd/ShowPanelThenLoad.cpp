#include "Scripts/FrontEnd/ShowPanelThenLoad.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/LoadSceneButton.h"

namespace FrontEnd {

PanelTweenHelper::CompletionHandler* ShowPanelThenLoad::s_LoadRace = nullptr;

void ShowPanelThenLoad::Show()
{
    if (s_LoadRace == nullptr)
        s_LoadRace = PanelTweenHelper::CompletionHandler::New(&ShowPanelThenLoad::LoadRace);
    PanelTweenHelper::PlayPanel(panel, true, s_LoadRace, true, -1, -1.0f);
}

void ShowPanelThenLoad::LoadRace(OrvaneEngine::GameObject*) { LoadSceneButton::LoadRace(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ShowPanelThenLoad, OrvaneEngine::ScriptBehaviour, FIELD(panel), STATIC_FIELD(s_LoadRace),
                    METHOD(Show), METHOD(LoadRace));
