/*
 * Sends the fixed race scene name to the scene transition's instance. Load only forwards to the
 * static LoadRace, which other code can call without a button object.
 */
#include "Scripts/FrontEnd/LoadSceneButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/SceneTransition.h"

namespace FrontEnd {

void LoadSceneButton::Load() { LoadRace(); }

void LoadSceneButton::LoadRace()
{
    SceneTransition::get_Instance()->LoadScene(ScriptString::NewUtf8(FrontEndTexts::kRaceSceneName));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LoadSceneButton, OrvaneEngine::ScriptBehaviour, METHOD(Load), METHOD(LoadRace));
