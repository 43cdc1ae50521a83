/*
 * Switches the target object off on a click; nothing here switches it on again.
 */
#include "Scripts/FrontEnd/CloseButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"

namespace FrontEnd {

void CloseButton::OnClick() { Required(target)->SetActive(false); }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::CloseButton, OrvaneEngine::ScriptBehaviour, FIELD(target), METHOD(OnClick));
