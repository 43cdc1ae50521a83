/*
 * Turns an animation curve into a short run of cubics and answers its value, its integral or its
 * double integral at t. Build fills the segments, and Evaluate then reads the plain curve.
 * Integrate or DoubleIntegrate rewrites those coefficients in place, so one of them runs once per
 * Build, and afterwards the evaluator and range search of the same kind are the ones that fit the
 * data. Totals up to the start of a segment are kept in the two caches, so a lookup needs one
 * segment.
 */
#include "Runtime/geometry/particles/PiecewisePolyCurve.h"

#include <algorithm>
#include <array>

bool PiecewisePolyCurve::CanBuild(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    // n keys make n - 1 spans, plus a constant lead-in if the first key is not at 0 and a constant
    // tail if the last is not at 1. Nine keys from 0 to 1 give 9 + 0 - 1 = 8 and fit; eight keys
    // from 0.1 to 0.9 give 8 + 1 - 0 = 9 and do not.
    const int extra = (curve.GetKey(count - 1).time != 1.0f ? 1 : 0) - (curve.GetKey(0).time == 0.0f ? 1 : 0);
    return count + extra < 9;
}

bool PiecewisePolyCurve::Build(const AnimationCurve& curve, float scale)
{
    if (!CanBuild(curve))
        return false;
    for (int i = 0; i < kMaxSegments; ++i) {
        segments[i] = CubicSegment{};
        integrationCache[i] = 0.0f;
        doubleIntegrationCache[i] = 0.0f;
        times[i] = 0.0f;
    }
    segmentCount = 1;
    // Ending at 1.01 keeps t = 1 inside the segment despite rounding. An empty curve stops here as
    // a constant 0.
    times[0] = 1.01f;
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1) {
        segments[0].d = curve.GetKey(0).value * scale;
        return true;
    }
    int segment = 0;
    const Keyframe& first = curve.GetKey(0);
    if (first.time != 0.0f) {
        segments[segment].d = first.value;
        times[segment] = first.time;
        ++segment;
    }
    for (int key = 0; key + 1 < count; ++key, ++segment) {
        segments[segment] = CurveSpanCubic(curve, key, key + 1);
        times[segment] = curve.GetKey(key + 1).time;
    }
    const Keyframe& last = curve.GetKey(count - 1);
    if (last.time != 1.0f) {
        segments[segment].d = last.value;
        ++segment;
    }
    segmentCount = segment;
    // Overwrites the last key's time, or the 0 still standing for a constant tail.
    times[segmentCount - 1] = 1.01f;
    for (int i = 0; i < segmentCount; ++i)
        segments[i].Scale(scale);
    return true;
}

int PiecewisePolyCurve::FindSegment(float t) const
{
    // The comparison is strict, so a t equal to times[i] still belongs to segment i.
    int index = 0;
    while (index < segmentCount && times[index] < t)
        ++index;
    return index;
}

float PiecewisePolyCurve::Evaluate(float t) const
{
    const int index = std::min(FindSegment(t), segmentCount - 1);
    return segments[index].Evaluate(t - SegmentStart(index));
}

void PiecewisePolyCurve::FillIntegrationCache()
{
    // Reads the unscaled coefficients, so it has to run before the callers below divide them.
    integrationCache[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i) {
        const CubicSegment& s = segments[i];
        const float length = times[i] - SegmentStart(i);
        const float integral = length * (s.d + length * (s.c * 0.5f + length * (s.b / 3.0f + length * s.a * 0.25f)));
        integrationCache[i + 1] = integrationCache[i] + integral;
    }
}

void PiecewisePolyCurve::Integrate()
{
    FillIntegrationCache();
    // The integral is x * (d + c/2 x + b/3 x^2 + a/4 x^3), so the same cubic evaluator serves once
    // x is multiplied back in.
    for (int i = 0; i < segmentCount; ++i) {
        segments[i].a *= 0.25f;
        segments[i].b /= 3.0f;
        segments[i].c *= 0.5f;
    }
}

void PiecewisePolyCurve::DoubleIntegrate()
{
    FillIntegrationCache();
    // Integrating twice leaves a factor x^2 outside: d/2, c/6, b/12 and a/20 remain inside.
    for (int i = 0; i < segmentCount; ++i) {
        segments[i].a /= 20.0f;
        segments[i].b /= 12.0f;
        segments[i].c /= 6.0f;
        segments[i].d *= 0.5f;
    }
    doubleIntegrationCache[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i) {
        const float length = std::max(times[i] - SegmentStart(i), 0.0f);
        // Uses the rescaled coefficients, unlike the first cache; the middle term carries the
        // integral already gathered at the segment's start.
        doubleIntegrationCache[i + 1] =
            doubleIntegrationCache[i] + length * integrationCache[i] + length * length * segments[i].Evaluate(length);
    }
}

float PiecewisePolyCurve::EvaluateIntegrated(float t) const
{
    const int index = FindSegment(t);
    if (index >= segmentCount)
        return 1.0f;
    const float x = t - SegmentStart(index);
    return integrationCache[index] + x * segments[index].Evaluate(x);
}

float PiecewisePolyCurve::EvaluateDoubleIntegrated(float t) const
{
    const int index = FindSegment(t);
    if (index >= segmentCount)
        return 1.0f;
    const float x = t - SegmentStart(index);
    return doubleIntegrationCache[index] + x * integrationCache[index] + x * x * segments[index].Evaluate(x);
}

std::pair<float, float> PiecewisePolyCurve::FindIntegratedRange() const
{
    float lowest = 0.0f;
    float highest = 0.0f;
    const auto widen = [&](float t) {
        const float value = EvaluateIntegrated(t);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    };
    for (int i = 0; i < segmentCount; ++i) {
        const float start = SegmentStart(i);
        if (start >= 1.0f)
            break;
        // The last segment runs on to 1.01; the range covers t up to 1.
        const float end = std::min(times[i], 1.0f);
        const float length = std::max(end - start, 0.0f);
        const CubicSegment& s = segments[i];
        std::array<double, 3> roots{};
        // The factors 4, 3 and 2 undo Integrate, giving back the curve itself, whose zeros are the
        // integral's turning points. For 1 - 2t the stored c is -1, the root is 0.5 and the range
        // is (0, 0.25).
        const int count = RealCubicRoots(4.0 * s.a, 3.0 * s.b, 2.0 * s.c, s.d, roots);
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0 && roots[r] <= length)
                widen(start + float(roots[r]));
        widen(end);
    }
    return {lowest, highest};
}

std::pair<float, float> PiecewisePolyCurve::FindDoubleIntegratedRange() const
{
    float lowest = 0.0f;
    float highest = 0.0f;
    // Takes 20 samples from 0.05 to 1 instead of solving for turning points; t = 0 is covered by
    // the starting zeros.
    for (int i = 1; i <= 20; ++i) {
        const float value = EvaluateDoubleIntegrated(float(i) * 0.05f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return {lowest, highest};
}
