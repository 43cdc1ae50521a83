/*
 * Plain arithmetic that turns a light, a viewport and device limits into cascade ranges and shadow
 * map dimensions. The size passes through two stages: CalculateShadowMapSize rounds up to a power
 * of two, shifts and clamps, and FitShadowMapToMemoryBudget can then halve such a result in place.
 * No state is kept between calls.
 */
#include "Runtime/rendering/ShadowMaps.h"

#include <algorithm>

#include "Runtime/rendering/Light.h"

void CalculateCascadeSplits(int cascadeCount, float distances[5], float fractions[5], float nearClip,
                            float farClip)
{
    if (cascadeCount < 1 || cascadeCount > 4)
        return;
    distances[0] = nearClip;
    distances[cascadeCount] = farClip;
    fractions[0] = 0.0f;
    fractions[cascadeCount] = 1.0f;
    // Each cascade spans twice the depth of the one before it: 1, 2, 4 and 8 fifteenths. With near
    // 0 and far 150 the inner splits fall at 10, 30 and 70.
    if (cascadeCount == 4) {
        fractions[1] = 1.0f / 15.0f;
        fractions[2] = 3.0f / 15.0f;
        fractions[3] = 7.0f / 15.0f;
    } else if (cascadeCount == 2) {
        fractions[1] = 1.0f / 3.0f;
    } else {
        return;
    }
    for (int i = 1; i < cascadeCount; ++i)
        distances[i] = nearClip + (farClip - nearClip) * fractions[i];
}

int NextPowerOfTwo(int value)
{
    int power = 1;
    // The second test stops the shift before it reaches the sign bit, so values above 2^30 give
    // 2^30.
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

ShadowMapSize CalculateShadowMapSize(const ShadowMapSizeRequest& request)
{
    const int shift = 3 - std::clamp(request.resolution, 0, 3);
    const bool plentyOfMemory = request.videoMemoryMB >= 480.0f;
    const float width = request.viewportWidth;
    const float height = request.viewportHeight;
    int raw = 128;
    int cap = 0;
    int minimum = 0;
    switch (request.lightType) {
    case kLightDirectional:
        // A 1920 x 1080 viewport gives about 7296, rounded up to 8192. Resolution 1 shifts that by
        // 2 to 2048; resolution 3 leaves 8192 for the cap to cut.
        raw = NextPowerOfTwo(static_cast<int>(static_cast<float>(static_cast<int>(std::max(width, height))) * 3.8f)) >>
              shift;
        cap = std::min(plentyOfMemory ? 4096 : 2048, request.maxRenderBufferSize);
        minimum = 32;
        break;
    case kLightSpot:
        raw = NextPowerOfTwo(
                  static_cast<int>(2.0f * std::max(request.rectWidth * width, request.rectHeight * height))) >>
              shift;
        cap = std::min(plentyOfMemory ? 2048 : 1024, request.maxRenderBufferSize);
        minimum = 16;
        break;
    case kLightPoint:
        raw = NextPowerOfTwo(static_cast<int>(std::max(request.rectWidth * width, request.rectHeight * height))) >>
              shift;
        cap = std::min(plentyOfMemory ? 1024 : 512, request.maxCubeMapSize);
        minimum = 16;
        break;
    default:
        return {128, 128};
    }
    const int size = raw < minimum ? minimum : std::min(raw, cap);
    const bool halfHeight = request.lightType == kLightDirectional && request.cascadeCount == 2;
    return {size, halfHeight ? size / 2 : size};
}

bool FitShadowMapToMemoryBudget(ShadowMapSize& size, float videoMemoryMB, int64_t memoryInUseBytes,
                                int64_t (*estimateBytes)(int width, int height, void* context), void* context)
{
    const int64_t freeKiB = static_cast<int64_t>(videoMemoryMB * 1024.0f) - memoryInUseBytes / 1024;
    const int64_t budget = static_cast<int64_t>(static_cast<double>(freeKiB) * 0.3);
    // Once usage reaches the total, the budget is zero or less, and a 1024 x 1024 map halves down
    // to 4 x 4, which makes the result false.
    while (estimateBytes(size.width, size.height, context) / 1024 >= budget) {
        // Decided before the halving, so a width of 9 still becomes 4 and only then does the loop
        // end.
        const bool last = size.width < 10 || size.height <= 9;
        size.width /= 2;
        size.height /= 2;
        if (last)
            break;
    }
    return size.width > 4 && size.height > 4;
}
