/*
 * Deactivates the owning object through Hide, which is registered for calls by name.
 */
#include "Scripts/Racing/UI/SelfHider.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

void SelfHider::Hide() { get_gameObject()->SetActive(false); }

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::SelfHider, OrvaneEngine::ScriptBehaviour, METHOD(Hide));
