/*
 * Evaluates the falloff curve from a squared distance fraction; at x = 0.82 the fade halves 1 /
 * 21.5 to about 0.023.
 */
#include "Runtime/rendering/LightAttenuation.h"

namespace LightAttenuation {

namespace {
constexpr float kFadeStart = 0.64000005f;
constexpr float kFadeSpan = -0.35999995f;
}  // namespace

float FalloffTexel(float x)
{
    if (x > 1.0f)
        return 0.0f;
    float value = 1.0f / (1.0f + 25.0f * x);
    if (x >= kFadeStart)
        value *= (x - kFadeStart) / kFadeSpan + 1.0f;
    return value;
}

}  // namespace LightAttenuation
