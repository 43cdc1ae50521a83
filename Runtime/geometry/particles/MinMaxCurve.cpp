/*
 * Evaluates a particle setting that is a constant, a curve or a random blend, and finds the ranges
 * its value and integrals can reach. BuildFastForms bakes the curves and scalar into two
 * polynomial forms; when both succeed, Evaluate and the integrated ranges use them, otherwise they
 * work from the keyframe curves. The baked forms depend on the curves, scalar and mode together,
 * so they are stale after a change to any of these until BuildFastForms runs again.
 */
#include "Runtime/geometry/particles/MinMaxCurve.h"

#include <algorithm>
#include <array>
#include <limits>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

AnimationCurve ConstantCurve(float value)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, value));
    curve.AddKey(Keyframe(1.0f, value));
    curve.SetPreInfinity(kCurveClamp);
    curve.SetPostInfinity(kCurveClamp);
    return curve;
}

// Widens (lowest, highest) by every key value of `curve` and, inside each
// span, by the cubic's stationary points before the next key and its end.
void WidenByCurve(const AnimationCurve& curve, float& lowest, float& highest)
{
    // Key values alone are not enough, since a cubic can overshoot between keys. With value t -
    // t^3 over a span of length 1, both ends are 0, but the derivative 1 - 3t^2 vanishes at t =
    // 0.577, where the value is about 0.385. Roots are measured from the span's first key, and
    // those outside the span are ignored.
    const auto widen = [&](float value) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    };
    const int count = curve.GetKeyCount();
    for (int i = 0; i < count; ++i)
        widen(curve.GetKey(i).value);
    for (int i = 0; i + 1 < count; ++i) {
        const CubicSegment span = CurveSpanCubic(curve, i, i + 1);
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        std::array<double, 3> roots{};
        const int found = RealQuadraticRoots(3.0 * span.a, 2.0 * span.b, span.c, roots);
        for (int r = 0; r < found; ++r)
            if (roots[r] >= 0.0 && roots[r] < length)
                widen(span.Evaluate(float(roots[r])));
        widen(span.Evaluate(std::max(length, 0.0f)));
    }
}

// A random blend with r in 0 … 1 lies between its two inputs, so the union of both ranges covers
// every blend.
std::pair<float, float> Union(const std::pair<float, float>& a, const std::pair<float, float>& b)
{
    return {std::min(a.first, b.first), std::max(a.second, b.second)};
}

} // namespace

MinMaxCurve::MinMaxCurve() : maxCurve(ConstantCurve(1.0f)), minCurve(ConstantCurve(0.0f))
{
    // The min form is built from maxCurve here as well, matching what MinSourceCurve picks in mode
    // 0.
    maxFast.Build(maxCurve, scalar);
    minFast.Build(maxCurve, scalar);
}

void MinMaxCurve::BuildFastForms()
{
    // Both builds run before the results are combined; joined directly with &&, a failed max build
    // would leave the old min form in place.
    const bool maxBuilt = maxFast.Build(maxCurve, scalar);
    const bool minBuilt = minFast.Build(MinSourceCurve(), scalar);
    isOptimized = maxBuilt && minBuilt;
}

float MinMaxCurve::Evaluate(float t, float r)
{
    switch (minMaxState) {
    case kMinMaxConstant:
        return scalar;
    // Only the first keys count here, and t is ignored. With scalar 10, first keys 0.2 and 0.8 and
    // r = 0.25, the result is 2 * 0.75 + 8 * 0.25 = 3.5.
    case kMinMaxRandomConstants: {
        const float low = scalar * FirstKeyValue(minCurve);
        const float high = scalar * FirstKeyValue(maxCurve);
        return low * (1.0f - r) + high * r;
    }
    default:
        break;
    }
    // This also serves mode 1: both forms then come from maxCurve, so the blend gives the same
    // value whatever r is.
    if (isOptimized)
        return EvaluateFast(t, r);
    float value = maxCurve.SampleAt(t) * scalar;
    if (minMaxState == kMinMaxRandomCurves)
        value = r * value + (1.0f - r) * minCurve.SampleAt(t) * scalar;
    return value;
}

bool MinMaxCurve::CanBuildPiecewise() const
{
    return PiecewisePolyCurve::CanBuild(maxCurve) && (!UsesMinCurve() || PiecewisePolyCurve::CanBuild(minCurve));
}

bool MinMaxCurve::BuildPiecewise(PiecewisePolyCurve& outMax, PiecewisePolyCurve& outMin) const
{
    const bool maxBuilt = outMax.Build(maxCurve, scalar);
    const bool minBuilt = outMin.Build(MinSourceCurve(), scalar);
    return maxBuilt && minBuilt;
}

std::pair<float, float> MinMaxCurve::FindRange() const
{
    // The limits start inverted so that the first value seen replaces both.
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    WidenByCurve(maxCurve, lowest, highest);
    if (UsesMinCurve())
        WidenByCurve(minCurve, lowest, highest);
    // A negative scalar swaps which end is the lowest.
    const float a = scalar * lowest;
    const float b = scalar * highest;
    return {std::min(a, b), std::max(a, b)};
}

std::pair<float, float> MinMaxCurve::FindIntegratedRange() const
{
    if (isOptimized) {
        // Integration is done on copies because Evaluate still needs the original forms. The
        // scalar is already baked in, so unlike in FindRange the result is not multiplied by it.
        TwoSegmentPolyCurve maxForm = maxFast;
        TwoSegmentPolyCurve minForm = minFast;
        maxForm.Integrate();
        minForm.Integrate();
        return Union(maxForm.FindIntegratedRange(), minForm.FindIntegratedRange());
    }
    PiecewisePolyCurve maxForm;
    PiecewisePolyCurve minForm;
    BuildPiecewise(maxForm, minForm);
    maxForm.Integrate();
    minForm.Integrate();
    return Union(maxForm.FindIntegratedRange(), minForm.FindIntegratedRange());
}

std::pair<float, float> MinMaxCurve::FindDoubleIntegratedRange() const
{
    if (isOptimized) {
        TwoSegmentPolyCurve maxForm = maxFast;
        TwoSegmentPolyCurve minForm = minFast;
        maxForm.DoubleIntegrate();
        minForm.DoubleIntegrate();
        return Union(maxForm.FindDoubleIntegratedRange(), minForm.FindDoubleIntegratedRange());
    }
    PiecewisePolyCurve maxForm;
    PiecewisePolyCurve minForm;
    BuildPiecewise(maxForm, minForm);
    maxForm.DoubleIntegrate();
    minForm.DoubleIntegrate();
    return Union(maxForm.FindDoubleIntegratedRange(), minForm.FindDoubleIntegratedRange());
}

void MinMaxCurve::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Transfer(transfer);
}

void MinMaxCurve::TransferWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

// The fast forms are not stored: for this transfer type the template ends by rebuilding them from
// the values just read.
void MinMaxCurve::TransferRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}
