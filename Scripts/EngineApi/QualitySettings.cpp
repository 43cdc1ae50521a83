/*
 * Passes quality-level, shadow and colour-space requests to the engine through callables bound by
 * signature string. It keeps no copy of any setting, so each read asks the engine again.
 */
#include "Scripts/EngineApi/QualitySettings.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

int32_t QualitySettings::GetQualityLevel()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.QualitySettings::GetQualityLevel()");
    return call();
}

void QualitySettings::IncreaseLevel(bool applyExpensiveChanges)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.QualitySettings::IncreaseLevel(System.Boolean)");
    // The flag crosses as an int32_t holding 1 or 0, although the signature names System.Boolean.
    call(applyExpensiveChanges ? 1 : 0);
}

void QualitySettings::DecreaseLevel(bool applyExpensiveChanges)
{
    static ScriptCallable<void(int32_t)> call("OrvaneEngine.QualitySettings::DecreaseLevel(System.Boolean)");
    call(applyExpensiveChanges ? 1 : 0);
}

void QualitySettings::set_shadowDistance(float value)
{
    static ScriptCallable<void(float)> call("OrvaneEngine.QualitySettings::set_shadowDistance(System.Single)");
    call(value);
}

ColorSpace QualitySettings::get_activeColorSpace()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.QualitySettings::get_activeColorSpace()");
    // The cast checks no range: the engine's number becomes the enumeration value as it is.
    return static_cast<ColorSpace>(call());
}

}  // namespace OrvaneEngine
