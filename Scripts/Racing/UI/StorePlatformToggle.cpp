/*
 * Picks between two scene objects once, in Start, from the store number in StoreConfig; Hide can
 * later switch off the object that carries the script.
 */
#include "Scripts/Racing/UI/StorePlatformToggle.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/StoreConfig.h"
#include "Scripts/Racing/UI/SceneUtilitySupport.h"

namespace Racing {

bool StorePlatformToggle::UsesAlternate(int32_t storePlatform)
{
    return storePlatform == 3 || storePlatform == 5 || storePlatform == 8;
}

void StorePlatformToggle::Start()
{
    if (UsesAlternate(FrontEnd::StoreConfig::get_Instance()->storePlatform)) {
        RequireObject(primaryObject, "primaryObject");
        primaryObject->SetActive(false);
        // The alternate object is optional, unlike the primary one on this path.
        if (Alive(alternateObject))
            alternateObject->SetActive(true);
    } else if (Alive(alternateObject)) {
        // The primary object is not touched here and keeps the active state it already had.
        alternateObject->SetActive(false);
    }
}

void StorePlatformToggle::Hide() { get_gameObject()->SetActive(false); }

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::StorePlatformToggle, OrvaneEngine::ScriptBehaviour, FIELD(primaryObject),
                    FIELD(alternateObject), METHOD(Start), METHOD(Hide));
