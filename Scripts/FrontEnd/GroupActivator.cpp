/*
 * Sets the active state of the listed objects and, on request, of the direct children. Start calls
 * Apply, which turns mode into a flag for SetActiveAll; other code can call either method again
 * later.
 */
#include "Scripts/FrontEnd/GroupActivator.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

using OrvaneEngine::GameObject;
using OrvaneEngine::Object;

void GroupActivator::Apply() { SetActiveAll(mode == 1); }

void GroupActivator::SetActiveAll(bool active)
{
    // A null list counts as empty, so the children are still handled.
    const int32_t count = targets == nullptr ? 0 : targets->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject* target = (*targets)[static_cast<uintptr_t>(i)];
        if (Object::op_Implicit(target))
            target->SetActive(active);
    }
    if (!includeChildren)
        return;
    OrvaneEngine::Transform* own = get_transform();
    // Deeper descendants are not switched themselves; they follow their parent in the hierarchy.
    for (int32_t i = 0; i < own->get_childCount(); ++i)
        own->GetChild(i)->get_gameObject()->SetActive(active);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::GroupActivator, OrvaneEngine::ScriptBehaviour, FIELD(mode), FIELD(targets),
                    FIELD(includeChildren), METHOD(Start), METHOD(Apply), METHOD(SetActiveAll));
