/*
 * Turns a short animation curve into two cubics and, on request, rewrites their coefficients in
 * place so that the same storage yields the first or second integral from 0. Build comes first,
 * then at most one of Integrate and DoubleIntegrate, since each expects the plain coefficients.
 * The integrated evaluators split t into the part u before splitTime and the part w after it, and
 * the range finders call them to bound the result.
 */
#include "Runtime/geometry/particles/TwoSegmentPolyCurve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

bool QualifiesForTwoSegments(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    // An empty or one-key curve is constant, so its key times do not matter.
    if (count < 2)
        return true;
    return std::fabs(curve.GetKey(0).time) <= 0.0001f && std::fabs(curve.GetKey(count - 1).time - 1.0f) <= 0.0001f;
}

// The integrated polynomial x * (d + x * (c + x * (b + x * a))).
float IntegratedValue(const CubicSegment& s, float x)
{
    return x * s.Evaluate(x);
}

} // namespace

bool TwoSegmentPolyCurve::Build(const AnimationCurve& curve, float scale)
{
    if (!QualifiesForTwoSegments(curve))
        return false;
    segments[0] = CubicSegment{};
    segments[1] = CubicSegment{};
    splitTime = 1.0f;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1) {
        segments[0].d = curve.GetKey(0).value * scale;
        segments[1].d = segments[0].d;
        return true;
    }
    segments[0] = CurveSpanCubic(curve, 0, 1);
    if (count == 2) {
        // The split stays at 1 here, so times up to 1 read the first segment alone.
        segments[1] = segments[0];
    } else {
        segments[1] = CurveSpanCubic(curve, 1, 2);
        splitTime = curve.GetKey(1).time;
    }
    segments[0].Scale(scale);
    segments[1].Scale(scale);
    return true;
}

void TwoSegmentPolyCurve::Integrate()
{
    // Each coefficient is divided by its new power and d stays as it is; the missing factor x is
    // multiplied in by IntegratedValue. For example, a term c * x becomes x * (c / 2 * x).
    for (CubicSegment& s : segments) {
        s.a *= 0.25f;
        s.b /= 3.0f;
        s.c *= 0.5f;
    }
}

void TwoSegmentPolyCurve::DoubleIntegrate()
{
    const CubicSegment& first = segments[0];
    const float s = splitTime;
    // Needs the plain coefficients, so it must run before the loop below rescales them.
    integralAtSplit = s * (first.d + s * (first.c / 2.0f + s * (first.b / 3.0f + s * first.a / 4.0f)));
    for (CubicSegment& segment : segments) {
        segment.a /= 20.0f;
        segment.b /= 12.0f;
        segment.c /= 6.0f;
        segment.d *= 0.5f;
    }
}

float TwoSegmentPolyCurve::EvaluateIntegrated(float t) const
{
    const float u = std::min(t, splitTime);
    const float w = std::max(t - splitTime, 0.0f);
    return IntegratedValue(segments[0], u) + IntegratedValue(segments[1], w);
}

float TwoSegmentPolyCurve::EvaluateDoubleIntegrated(float t) const
{
    const float u = std::min(t, splitTime);
    const float w = std::max(t - splitTime, 0.0f);
    // Past the split the first integral carries on from integralAtSplit, which adds a term linear
    // in w. With a flat value of 2 split at 0.5, integralAtSplit is 1 and both d become 1, so t =
    // 1 gives 0.5 + 0.25 + 0.25 = 1, the same as 2 * t * t / 2.
    return w * integralAtSplit + u * u * segments[0].Evaluate(u) + w * w * segments[1].Evaluate(w);
}

std::pair<float, float> TwoSegmentPolyCurve::FindIntegratedRange() const
{
    float lowest = 0.0f;
    float highest = 0.0f;
    const auto widen = [&](float t) {
        const float value = EvaluateIntegrated(t);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    };
    const float starts[2] = {0.0f, splitTime};
    const float ends[2] = {splitTime, 1.0f};
    for (int i = 0; i < 2; ++i) {
        const CubicSegment& s = segments[i];
        const float length = std::max(ends[i] - starts[i], 0.0f);
        std::array<double, 3> roots{};
        // The factors 4, 3 and 2 undo Integrate's divisions, giving back the plain curve. Its
        // zeros are where the integral can turn; they are local to the segment, hence the added
        // start.
        const int count = RealCubicRoots(4.0 * s.a, 3.0 * s.b, 2.0 * s.c, s.d, roots);
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0 && roots[r] <= length)
                widen(starts[i] + float(roots[r]));
        widen(starts[i] + length);
    }
    return {lowest, highest};
}

std::pair<float, float> TwoSegmentPolyCurve::FindDoubleIntegratedRange() const
{
    float lowest = 0.0f;
    float highest = 0.0f;
    // Takes twenty samples 0.05 apart up to t = 1; the value 0 at t = 0 is already in the initial
    // bounds.
    for (int i = 1; i <= 20; ++i) {
        const float value = EvaluateDoubleIntegrated(float(i) * 0.05f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return {lowest, highest};
}
