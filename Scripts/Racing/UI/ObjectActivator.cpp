/*
 * Switches its target object on when Activate is called, raising an error that names the field if
 * the target is missing.
 */
#include "Scripts/Racing/UI/ObjectActivator.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/UI/SceneUtilitySupport.h"

namespace Racing {

void ObjectActivator::Activate()
{
    RequireObject(activateTarget, "activateTarget");
    activateTarget->SetActive(true);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::ObjectActivator, OrvaneEngine::ScriptBehaviour, FIELD(activateTarget),
                    METHOD(Activate));
