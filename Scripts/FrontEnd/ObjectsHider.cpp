/*
 * Hides a list that must be complete: a missing list or entry raises, which ends the loop and
 * leaves the later entries as they were.
 */
#include "Scripts/FrontEnd/ObjectsHider.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"

namespace FrontEnd {

void ObjectsHider::Hide()
{
    Array<OrvaneEngine::GameObject*>* list = Required(objects);
    for (int32_t i = 0; i < list->Count(); ++i)
        Required((*list)[static_cast<uintptr_t>(i)])->SetActive(false);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ObjectsHider, OrvaneEngine::ScriptBehaviour, FIELD(objects), METHOD(Start), METHOD(Hide));
