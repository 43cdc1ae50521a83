/*
 * Keeps the one shared list through which the event system finds raycasters. Adding and removing
 * both search by pointer first, so repeating either call changes nothing, and removal closes the
 * gap without reordering the rest.
 */
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterRegistry.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/EventRaycasterBase.h"

namespace OrvaneEngine::CanvasUI {

EventRaycasterRegistry::RaycasterList* EventRaycasterRegistry::s_Raycasters = nullptr;

EventRaycasterRegistry::RaycasterList* EventRaycasterRegistry::All()
{
    if (s_Raycasters == nullptr)
        s_Raycasters = NewScriptObject<RaycasterList>();
    return s_Raycasters;
}

int32_t EventRaycasterRegistry::IndexOf(EventRaycasterBase* raycaster)
{
    RaycasterList* raycasters = All();
    for (int32_t i = 0; i < raycasters->get_Count(); ++i)
        if ((*raycasters)[i] == raycaster)
            return i;
    return -1;
}

void EventRaycasterRegistry::Add(EventRaycasterBase* raycaster)
{
    if (IndexOf(raycaster) < 0)
        All()->Add(raycaster);
}

void EventRaycasterRegistry::Remove(EventRaycasterBase* raycaster)
{
    const int32_t index = IndexOf(raycaster);
    if (index < 0)
        return;
    RaycasterList* raycasters = All();
    // Later entries move down one slot: removing B from [A, B, C] gives [A, C, C], then the last
    // slot is nulled and the count drops to 2.
    for (int32_t i = index + 1; i < raycasters->get_Count(); ++i)
        (*raycasters)[i - 1] = (*raycasters)[i];
    (*raycasters)[raycasters->_size - 1] = nullptr;
    --raycasters->_size;
    // The entries were edited directly, so the version is advanced by hand for enumerators to
    // notice.
    ++raycasters->_version;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::EventRaycasterRegistry, System::Object, STATIC_FIELD(s_Raycasters),
                    METHOD(All), METHOD(Add), METHOD(Remove));
