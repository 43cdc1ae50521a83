// The script-callable functions behind the script-side QualitySettings: the
// current quality level, stepping it, its shadow distance and the active
// colour space. All are static.
#include <cstdint>

#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// While no quality settings are loaded (a script run before the managers, or
// a player without them) the level reads 0 and the setters change nothing.
int32_t QualitySettings_GetQualityLevel()
{
    const QualitySettings* settings = QualitySettingsIfLoaded();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

// Past either end the index is clamped back, so the same level is stored and
// applied again.
void StepQualityLevel(int32_t step, int32_t applyExpensiveChanges)
{
    if (QualitySettings* settings = QualitySettingsIfLoaded())
        settings->SetCurrentIndex(settings->GetCurrentIndex() + step, applyExpensiveChanges != 0);
}

void QualitySettings_IncreaseLevel(int32_t applyExpensiveChanges) { StepQualityLevel(1, applyExpensiveChanges); }
void QualitySettings_DecreaseLevel(int32_t applyExpensiveChanges) { StepQualityLevel(-1, applyExpensiveChanges); }

void QualitySettings_set_shadowDistance(float distance)
{
    if (QualitySettings* settings = QualitySettingsIfLoaded())
        settings->SetShadowDistance(distance);
}

// Gamma (0) while no player settings are loaded, as the player settings
// themselves answer in this player.
int32_t QualitySettings_get_activeColorSpace()
{
    const PlayerSettings* settings = PlayerSettingsIfLoaded();
    return settings != nullptr ? settings->ActiveColorSpace() : 0;
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.QualitySettings::GetQualityLevel", &QualitySettings_GetQualityLevel);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.QualitySettings::IncreaseLevel", &QualitySettings_IncreaseLevel);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.QualitySettings::DecreaseLevel", &QualitySettings_DecreaseLevel);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.QualitySettings::set_shadowDistance", &QualitySettings_set_shadowDistance);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.QualitySettings::get_activeColorSpace", &QualitySettings_get_activeColorSpace);
