/*
 * Reads a group's flags from the engine at each call, without keeping copies, and answers the
 * raycast check from one of them.
 */
#include "Scripts/EngineApi/CanvasGroup.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"

namespace OrvaneEngine {

bool CanvasGroup::get_interactable()
{
    static ScriptCallable<bool(CanvasGroup*)> call("OrvaneEngine.CanvasGroup::get_interactable()");
    return call(this);
}

bool CanvasGroup::get_blocksRaycasts()
{
    static ScriptCallable<bool(CanvasGroup*)> call("OrvaneEngine.CanvasGroup::get_blocksRaycasts()");
    return call(this);
}

bool CanvasGroup::get_ignoreParentGroups()
{
    static ScriptCallable<bool(CanvasGroup*)> call("OrvaneEngine.CanvasGroup::get_ignoreParentGroups()");
    return call(this);
}

// The camera is ignored as well as the point. The interactable and ignoreParentGroups flags play
// no part either, so a caller that honours them must read them itself.
bool CanvasGroup::IsRaycastTarget(Vector2, Camera*) { return get_blocksRaycasts(); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasGroup, OrvaneEngine::Behaviour, METHOD(get_interactable),
                    METHOD(get_blocksRaycasts), METHOD(get_ignoreParentGroups), METHOD(IsRaycastTarget));
