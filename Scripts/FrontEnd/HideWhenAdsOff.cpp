/*
 * Reads the save data's ads flag once, in Start, so a later change of the flag does not alter the
 * object here.
 */
#include "Scripts/FrontEnd/HideWhenAdsOff.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

namespace FrontEnd {

void HideWhenAdsOff::Start()
{
    if (!ProgressStore::GetSaveData()->adsEnabled)
        Pelk::PelkTools::SetActiveTree(get_gameObject(), false);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::HideWhenAdsOff, OrvaneEngine::ScriptBehaviour, METHOD(Start));
