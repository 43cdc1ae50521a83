#pragma once

#include <cstdint>
#include <limits>

#include "Runtime/core/curves/Keyframe.h"

// The cubic of one curve segment, valid for times in [time, timeEnd). The
// value at x is constant + d·(linear + d·(quadratic + d·cubic)), d = x − time.
template <class T>
struct AnimationCurveCache {
    enum Coefficient { kCubic = 0, kQuadratic = 1, kLinear = 2, kConstant = 3 };

    // Left key of the cached segment and where the next segment search starts.
    int32_t index = 0;
    float time = std::numeric_limits<float>::infinity();
    float timeEnd = 0.0f;
    T coeff[4] = {ZeroCurveValue<T>(), ZeroCurveValue<T>(), ZeroCurveValue<T>(), ZeroCurveValue<T>()};

    // Index 0 and a start of +infinity, so that nothing hits.
    void Reset()
    {
        index = 0;
        time = std::numeric_limits<float>::infinity();
    }

    bool Covers(float x) const { return time <= x && x < timeEnd; }

    T Evaluate(float x) const
    {
        const float d = x - time;
        return coeff[kConstant] + (coeff[kLinear] + (coeff[kQuadratic] + coeff[kCubic] * d) * d) * d;
    }

    // A constant over [start, end): every coefficient but the constant is zero.
    void SetConstant(float start, float end, const T& value)
    {
        time = start;
        timeEnd = end;
        coeff[kCubic] = coeff[kQuadratic] = coeff[kLinear] = ZeroCurveValue<T>();
        coeff[kConstant] = value;
    }
};
