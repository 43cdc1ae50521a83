/*
 * Activates the direct children by index, reading the child count again on each pass, so children
 * appended during the loop are reached too.
 */
#include "Scripts/FrontEnd/ChildActivator.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

void ChildActivator::Start()
{
    OrvaneEngine::Transform* self = get_transform();
    for (int32_t i = 0; i < self->get_childCount(); ++i)
        self->GetChild(i)->get_gameObject()->SetActive(true);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ChildActivator, OrvaneEngine::ScriptBehaviour, METHOD(Start));
