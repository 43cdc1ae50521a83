/*
 * Passes a fixed scene name to the shared scene transition when Go is called, and keeps no state
 * itself.
 */
#include "Scripts/Racing/UI/SceneChangeButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/SceneTransition.h"

namespace Racing {

void SceneChangeButton::Go() { FrontEnd::SceneTransition::get_Instance()->LoadScene(ScriptString::NewUtf8(kScene)); }

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::SceneChangeButton, OrvaneEngine::ScriptBehaviour, METHOD(Go));
