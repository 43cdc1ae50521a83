/*
 * Forwards a back press to the scene's UI manager, which is looked up on each call and not kept.
 */
#include "Scripts/FrontEnd/BackButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"

namespace FrontEnd {

void BackButton::Back() { Required(GameUIManager::get_Instance())->Back(); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::BackButton, OrvaneEngine::ScriptBehaviour, METHOD(Back));
