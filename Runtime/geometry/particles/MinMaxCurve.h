#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/geometry/particles/PiecewisePolyCurve.h"
#include "Runtime/geometry/particles/TwoSegmentPolyCurve.h"
#include "Runtime/persistence/TransferFlags.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// How a MinMaxCurve turns (normalized time t, random value r) into a value.
enum MinMaxCurveState : int16_t {
    kMinMaxConstant = 0,        // scalar
    kMinMaxCurve = 1,           // scalar * maxCurve(t)
    kMinMaxRandomCurves = 2,    // lerp(scalar * minCurve(t), scalar * maxCurve(t), r)
    kMinMaxRandomConstants = 3, // lerp of the scaled first key values of both curves by r
};

// An animatable particle setting: a constant, a curve over a normalized time,
// or a random blend of two constants or two curves, all times `scalar`.
//
// Curves of at most three keys with ends at 0 and 1 get fast polynomial forms
// (isOptimized); evaluating those costs two cubics and no key search. Other
// curves fall back to keyframe sampling, which writes the curves' caches: one
// curve is evaluated by one thread at a time.
//
// Code that changes the curves, the scalar or the mode calls BuildFastForms.
class MinMaxCurve {
public:
    // Max curve constant 1, min curve constant 0, scalar 1, mode 0; the fast
    // forms are built but isOptimized stays false until BuildFastForms.
    MinMaxCurve();

    // isOptimized = both fast forms could be built (the min form from the max
    // curve in modes 0 and 1).
    void BuildFastForms();

    // The value at normalized time t (0 … 1) for random value r (0 … 1).
    float Evaluate(float t, float r);

    // Evaluate for a curve that IsOptimized() in mode 1 or 2: two cubics, no
    // key search. Per-particle loops test IsOptimized() once and call this.
    float EvaluateFast(float t, float r) const { return (1.0f - r) * minFast.Evaluate(t) + r * maxFast.Evaluate(t); }
    // True when EvaluateFast gives Evaluate's value: optimized curve modes.
    bool UsesFastForms() const
    {
        return isOptimized && (minMaxState == kMinMaxCurve || minMaxState == kMinMaxRandomCurves);
    }

    // The two piecewise forms (min from the max curve in modes 0 and 1),
    // both times the scalar.
    bool CanBuildPiecewise() const;
    bool BuildPiecewise(PiecewisePolyCurve& outMax, PiecewisePolyCurve& outMin) const;

    // (lowest, highest) the stored curves can reach times the scalar, looking
    // at the min curve in modes 2 and 3 too. Used for bounds.
    std::pair<float, float> FindRange() const;
    // (lowest, highest) of the integral / double integral over t in 0 … 1,
    // over both forms. Allocate nothing.
    std::pair<float, float> FindIntegratedRange() const;
    std::pair<float, float> FindDoubleIntegratedRange() const;

    int16_t GetState() const { return minMaxState; }
    bool IsOptimized() const { return isOptimized; }
    const TwoSegmentPolyCurve& GetMaxFastForm() const { return maxFast; }
    const TwoSegmentPolyCurve& GetMinFastForm() const { return minFast; }

    // Serialized form: "scalar", "maxCurve", "minCurve", "minMaxState" (SInt16),
    // aligned to 4. A read ends with BuildFastForms.
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);

    TwoSegmentPolyCurve maxFast;
    TwoSegmentPolyCurve minFast;
    float scalar = 1.0f;
    int16_t minMaxState = kMinMaxConstant;
    bool isOptimized = false;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

private:
    bool UsesMinCurve() const { return minMaxState == kMinMaxRandomCurves || minMaxState == kMinMaxRandomConstants; }
    const AnimationCurve& MinSourceCurve() const { return UsesMinCurve() ? minCurve : maxCurve; }
    static float FirstKeyValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }
};

template <class TransferT>
void MinMaxCurve::Transfer(TransferT& transfer)
{
    transfer.Transfer(scalar, "scalar");
    transfer.Transfer(maxCurve, "maxCurve");
    transfer.Transfer(minCurve, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.AlignTo4();
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        BuildFastForms();
}
