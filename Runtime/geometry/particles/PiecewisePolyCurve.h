#pragma once

#include <utility>

#include "Runtime/geometry/particles/PolynomialMath.h"

// The general fast form of a curve: up to eight cubics, segment i running
// from the end of segment i-1 (0 for the first) to times[i]. Built on demand
// on the caller's stack for integrating curves the two-segment form cannot
// hold; never stored.
struct PiecewisePolyCurve {
    static constexpr int kMaxSegments = 8;

    CubicSegment segments[kMaxSegments];
    float integrationCache[kMaxSegments] = {};
    float doubleIntegrationCache[kMaxSegments] = {};
    float times[kMaxSegments] = {1.01f};
    int segmentCount = 1;

    // True when `curve` fits in eight segments (counting the constant
    // segments added before a first key after 0 and after a last key before 1).
    static bool CanBuild(const AnimationCurve& curve);

    // Rebuilds from `curve` times `scale`; false (form untouched) when the
    // curve does not fit.
    bool Build(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const;
    void Integrate();
    void DoubleIntegrate();
    // Beyond the last segment's end both read 1.
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;

    // (lowest, highest) over t in 0 … 1; call on an integrated (double
    // integrated) form.
    std::pair<float, float> FindIntegratedRange() const;
    std::pair<float, float> FindDoubleIntegratedRange() const;

private:
    // Index of the first segment ending at or after t; segmentCount beyond.
    int FindSegment(float t) const;
    float SegmentStart(int index) const { return index == 0 ? 0.0f : times[index - 1]; }
    void FillIntegrationCache();
};
