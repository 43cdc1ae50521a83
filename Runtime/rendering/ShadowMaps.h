#pragma once

#include <cstdint>

// The shape of a light's shadow map: the cascade splits of a directional
// light and the map's size from the light, the camera's viewport and the
// device, before and after the video-memory budget.

// distances[0] = nearClip, distances[count] = farClip, fractions[0] = 0,
// fractions[count] = 1; the inner fractions are 1/15, 3/15 and 7/15 for four
// cascades and 1/3 for two, the inner distances near + (far - near) x
// fraction. Other counts get only the ends.
void CalculateCascadeSplits(int cascadeCount, float distances[5], float fractions[5], float nearClip,
                            float farClip);

// The smallest power of two at least `value`; 1 for anything below 1 (an
// empty light rectangle or viewport gives the smallest map, not a garbage
// size).
int NextPowerOfTwo(int value);

struct ShadowMapSizeRequest {
    int lightType = 0;             // LightType (Light.h)
    float viewportWidth = 0.0f;    // the camera's viewport in pixels
    float viewportHeight = 0.0f;
    float rectWidth = 0.0f;        // the light's screen rectangle, normalized
    float rectHeight = 0.0f;
    int resolution = 3;            // effective shadow resolution: 0 low .. 3 very high
    int cascadeCount = 1;
    float videoMemoryMB = 0.0f;
    int maxRenderBufferSize = 0;
    int maxCubeMapSize = 0;
};

struct ShadowMapSize {
    int width = 0;
    int height = 0;
};

// The size before the memory budget: directional maps scale with the larger
// viewport side (x 3.8), spot and point maps with the light's screen extent;
// each shifted down by the resolution, capped by the video memory (480 MB and
// up allows more) and the device's largest render buffer or cube map, and no
// smaller than 32 (directional) or 16. Two directional cascades halve the
// height. Area lights get 128.
ShadowMapSize CalculateShadowMapSize(const ShadowMapSizeRequest& request);

// Halves width and height while the texture's size estimate (bytes, for the
// current size) is at least 30 % of the free video memory; stops after the
// halving that started below a width of 10 or a height of 10. False when a
// side ends at 4 or less: no map is made.
bool FitShadowMapToMemoryBudget(ShadowMapSize& size, float videoMemoryMB, int64_t memoryInUseBytes,
                                int64_t (*estimateBytes)(int width, int height, void* context), void* context);
