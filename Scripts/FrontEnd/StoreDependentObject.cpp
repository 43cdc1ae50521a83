/*
 * Reads the configured store once, in Start, and sets its own object active or inactive.
 */
#include "Scripts/FrontEnd/StoreDependentObject.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/StoreConfig.h"

namespace FrontEnd {

void StoreDependentObject::Start()
{
    const int32_t store = StoreConfig::get_Instance()->storePlatform;
    // Store 2 passes either test, so its object stays active.
    get_gameObject()->SetActive(hideOnStore1 ? store != 1 : store != 0);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::StoreDependentObject, OrvaneEngine::ScriptBehaviour, FIELD(hideOnStore1),
                    METHOD(Start));
