/*
 * Ties the lifetime of named groups to one scene object, using the shared registry for both steps.
 */
#include "Scripts/FrontEnd/TweenGroupSource.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/TweenGroupRegistry.h"

namespace FrontEnd {

void TweenGroupSource::Awake()
{
    for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i) {
        TweenGroup* entry = (*entries)[i];
        if (entry == nullptr)
            continue;
        // Collecting comes before registering, so a group found by name already has its tweens.
        entry->CollectTweens();
        TweenGroupRegistry::get_Instance()->Register(entry);
    }
}

void TweenGroupSource::OnDestroy()
{
    // Null entries and refused duplicates can be passed as they are, since Unregister ignores
    // both.
    for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i)
        TweenGroupRegistry::get_Instance()->Unregister((*entries)[i]);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TweenGroupSource, OrvaneEngine::ScriptBehaviour, FIELD(entries), METHOD(Awake),
                    METHOD(OnDestroy));
