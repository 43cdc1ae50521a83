/*
 * Forces the numbers of one quality level into range; cascades, blend weights and antialiasing are
 * further reduced to a short set of allowed counts.
 */
#include "Runtime/player/QualitySetting.h"

#include <algorithm>

namespace {

// 3 is not a valid count: it becomes 2.
int32_t ClampToOneTwoOrFour(int32_t value)
{
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Rounds down to 0, 2, 4 or 8: 1 gives 0, 3 gives 2, 6 gives 4 and 16 gives 8.
int32_t ClampAntiAliasing(int32_t samples)
{
    if (samples <= 1)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}

}  // namespace

void QualitySetting::Clamp()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampToOneTwoOrFour(shadowCascades);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 just as -5
    // does; lodBias below relies on the same form.
    if (!(shadowDistance >= 0.0f))
        shadowDistance = 0.0f;
    blendWeights = ClampToOneTwoOrFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    if (!(lodBias > 0.0f))
        lodBias = 0.0f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}
