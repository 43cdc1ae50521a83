#include "Scripts/FrontEnd/ShowPanelThenLoad.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/LoadSceneButton.h"
#include "Scripts/FrontEnd/SceneTransition.h"

namespace FrontEnd {

PanelTweenHelper::CompletionHandler* ShowPanelThenLoad::s_LoadRace = nullptr;
OrvaneEngine::EventAction<>* ShowPanelThenLoad::s_ReturnToMenu = nullptr;

void ShowPanelThenLoad::Show()
{
    if (s_LoadRace == nullptr)
        s_LoadRace = PanelTweenHelper::CompletionHandler::New(&ShowPanelThenLoad::LoadRace);
    PanelTweenHelper::PlayPanel(panel, true, s_LoadRace, true, -1, -1.0f);
}

void ShowPanelThenLoad::LoadRace(OrvaneEngine::GameObject*)
{
    if (s_ReturnToMenu == nullptr)
        s_ReturnToMenu = OrvaneEngine::EventAction<>::New(&ShowPanelThenLoad::ReturnToMenu);
    SceneTransition* transition = SceneTransition::get_Instance();
    SceneLoadOverlay* before = transition->overlay;
    LoadSceneButton::LoadRace();
    // Only a change this call started is this load's (a dropped call leaves
    // the one under way as it was).
    if (transition->busy && transition->overlay != before)
        transition->onFailed = s_ReturnToMenu;
}

// The menu's screens start once a scene: loaded again, they all can.
void ShowPanelThenLoad::ReturnToMenu()
{
    SceneTransition::get_Instance()->LoadScene(ScriptString::NewUtf8(FrontEndTexts::kMenuSceneName));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ShowPanelThenLoad, OrvaneEngine::ScriptBehaviour, FIELD(panel), STATIC_FIELD(s_LoadRace),
                    STATIC_FIELD(s_ReturnToMenu), METHOD(Show), METHOD(LoadRace), METHOD(ReturnToMenu));
