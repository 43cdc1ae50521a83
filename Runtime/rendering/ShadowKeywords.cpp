#include "Runtime/rendering/ShadowKeywords.h"

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"

namespace {

constexpr int kStableFit = 1;

void SetKeyword(const char* name, bool on)
{
    const KeywordSet bit = KeywordBit(GetShaderKeywordIndex(name));
    KeywordSet& set = Tintscript::CurrentKeywordSet();
    set = on ? (set | bit) : (set & ~bit);
}

}  // namespace

void SetNoShadowsKeywords()
{
    SetKeyword("SHADOWS_OFF", true);
    for (const char* name :
         {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"})
        SetKeyword(name, false);
}

void SetShadowKeywords(int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    QualitySettings* quality = QualitySettingsIfLoaded();
    const bool stableFit = quality != nullptr && quality->GetCurrent().shadowProjection == kStableFit;
    SetKeyword("SHADOWS_OFF", false);
    SetKeyword("SHADOWS_NATIVE", false);
    SetKeyword("SHADOWS_SOFT", shadowType == 2 && softAllowed);
    SetKeyword("SHADOWS_SPLIT_SPHERES", lightType == kLightDirectional && shadowType != 0 && stableFit);
    if (screenSpace) {
        SetKeyword("SHADOWS_SCREEN", true);
        SetKeyword("SHADOWS_DEPTH", false);
        SetKeyword("SHADOWS_CUBE", false);
        SetKeyword("SHADOWS_NATIVE", caps.hasNativeShadowMap && !caps.hasShadowCollectorPass);
    } else if (lightType == kLightPoint) {
        SetKeyword("SHADOWS_CUBE", true);
        SetKeyword("SHADOWS_DEPTH", false);
        SetKeyword("SHADOWS_SCREEN", false);
    } else {
        SetKeyword("SHADOWS_DEPTH", true);
        SetKeyword("SHADOWS_CUBE", false);
        SetKeyword("SHADOWS_SCREEN", false);
        SetKeyword("SHADOWS_NATIVE",
                   caps.hasNativeShadowMap && !(lightType == kLightSpot && caps.noNativeSpotShadowMaps));
    }
}

bool SoftShadowsAllowed()
{
    if (GetGraphicsCaps().noSoftShadows)
        return false;
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr && quality->GetCurrent().shadows >= 2 && quality->GetCurrent().shadowDistance > 0.0f;
}
