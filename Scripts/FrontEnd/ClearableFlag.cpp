/*
 * Lowers the flag and never raises it; that is left to its users.
 */
#include "Scripts/FrontEnd/ClearableFlag.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

void ClearableFlag::ClearFlag() { flag = false; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ClearableFlag, OrvaneEngine::ScriptBehaviour, FIELD(flag), METHOD(ClearFlag));
