#pragma once

#include <utility>

#include "Runtime/geometry/particles/PolynomialMath.h"

// The fast form of a curve of at most three keys with its first key at time 0
// and its last at time 1: two cubics split at `splitTime`. Evaluating it costs
// one comparison and one polynomial, with no key search and no cache.
//
// After Integrate it reads the integral from 0; after DoubleIntegrate the
// double integral (use the matching Evaluate… call).
struct TwoSegmentPolyCurve {
    CubicSegment segments[2];
    float splitTime = 1.0f;
    float integralAtSplit = 0.0f;

    // Rebuilds from `curve` times `scale`. A curve of more than three keys, or
    // whose first / last key lies more than 0.0001 from 0 / 1, leaves the form
    // untouched and returns false.
    bool Build(const AnimationCurve& curve, float scale);

    // Branch-free: the segment is picked by index, so random ages cost no
    // mispredicted jumps.
    float Evaluate(float t) const
    {
        const int second = t > splitTime ? 1 : 0;
        const float x = t - splitTime * float(second);
        return segments[second].Evaluate(x);
    }

    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;

    // (lowest, highest) over t in 0 … 1 of the integrated (double integrated)
    // form; both start at 0. Call on an integrated (double integrated) form.
    std::pair<float, float> FindIntegratedRange() const;
    std::pair<float, float> FindDoubleIntegratedRange() const;
};
