#pragma once

#include "Runtime/animation/evaluation/xform.h"

namespace gaitwork {

// Scales blend linearly: weighted sums and differences. Weights are splats.
inline float4 ScaleBlendNeutral(const float4&) { return float4(0.0f, 0.0f, 0.0f, 0.0f); }
inline float4 ScaleBlendAccumulate(const float4& sum, const float4& scale, const float4& weight)
{
    return sum + scale * weight;
}
inline float4 ScaleDifference(const float4& a, const float4& b) { return a - b; }
inline float4 ScaleAddDifference(const float4& base, const float4& a, const float4& b, const float4& weight)
{
    return base + (a - b) * weight;
}
inline float4 ScaleLerp(const float4& a, const float4& b, const float4& weight) { return a + weight * (b - a); }

// x moved towards identity by the weight; the scale of the result is one.
inline xform XformWeight(const xform& x, const float4& weight)
{
    xform result;
    result.t = x.t * weight;
    result.q = quatWeight(x.q, weight.z());
    result.s = float4(1.0f, 1.0f, 1.0f, 1.0f);
    return result;
}

// From a (weight 0) to b (weight 1); b's rotation is taken into a's hemisphere.
inline xform XformBlend(const xform& a, const xform& b, const float4& weight)
{
    xform result;
    result.t = a.t + weight * (b.t - a.t);
    const float4 sign = signsplat(dot(b.q, a.q));
    result.q = normalize(a.q + weight * (b.q * sign - a.q));
    result.s = a.s + weight * (b.s - a.s);
    return result;
}

} // namespace gaitwork
