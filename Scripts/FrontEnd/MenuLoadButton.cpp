/*
 * Asks the scene transition's instance for the scene named by kMenuSceneName, making a new script
 * string from the constant on each call.
 */
#include "Scripts/FrontEnd/MenuLoadButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/SceneTransition.h"

namespace FrontEnd {

void MenuLoadButton::Load()
{
    SceneTransition::get_Instance()->LoadScene(ScriptString::NewUtf8(FrontEndTexts::kMenuSceneName));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::MenuLoadButton, OrvaneEngine::ScriptBehaviour, METHOD(Load));
