/*
 * Switches the component's own game object on when ActivateSelf is called; nothing in this class
 * switches it off again.
 */
#include "Scripts/FrontEnd/SelfActivator.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"

namespace FrontEnd {

void SelfActivator::ActivateSelf() { get_gameObject()->SetActive(true); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SelfActivator, OrvaneEngine::ScriptBehaviour, METHOD(ActivateSelf));
