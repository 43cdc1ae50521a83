#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/core/curves/Gradient.h"
#include "Runtime/core/curves/OptimizedGradient.h"
#include "Runtime/core/math/ColorRGBA32.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// How a MinMaxGradient turns (normalized time t, random byte k) into a colour.
enum MinMaxGradientState : int16_t {
    kMinMaxGradientColor = 0,          // maxColor
    kMinMaxGradientGradient = 1,       // maxGradient at t
    kMinMaxGradientRandomColors = 2,   // minColor … maxColor blended by k
    kMinMaxGradientRandomGradients = 3 // minGradient at t … maxGradient at t blended by k
};

// An animatable particle colour: a colour, a gradient, or a random blend of
// two colours or two gradients. Evaluated in 8-bit fixed point.
class MinMaxGradient {
public:
    // Both gradients opaque white, both colours opaque white, mode 0.
    MinMaxGradient() = default;

    // The colour at normalized time t for random byte k (0 … 255).
    ColorRGBA32 Evaluate(float t, uint32_t k) const;

    // Bakes maxGradient into `outMax` and, in mode 3 only, minGradient into
    // `outMin` (left untouched otherwise).
    void PrepareFast(OptimizedGradient& outMax, OptimizedGradient& outMin) const;

    // A baked gradient at normalized time t (clamped to 0 … 1): two channels
    // per multiply. An empty bake is white.
    static ColorRGBA32 EvaluateOptimized(const OptimizedGradient& gradient, float t);

    // Per channel a + (((b - a) * k) >> 8), shifting negative differences down.
    static ColorRGBA32 Blend(ColorRGBA32 a, ColorRGBA32 b, uint32_t k);

    // `gradient` at normalized time t. A gradient of fewer than two colour keys
    // is white. `startColorAlpha` selects the start colour's alpha rounding,
    // a_i - ((f * (a_i - a_j) + 255) >> 8).
    static ColorRGBA32 EvaluateGradient(const Gradient& gradient, float t, bool startColorAlpha = false);

    // Serialized form: "maxGradient", "minGradient" (GradientNEW), "minColor",
    // "maxColor" (ColorRGBA), "minMaxState" (SInt16), aligned to 4.
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
    void TransferTypeTree(TypeTreeTransfer& transfer);
    void TransferWrite(BinaryWriteTransfer& transfer);
    void TransferRead(BinaryReadTransfer& transfer);

    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = kMinMaxGradientColor;
};

template <class TransferT>
void MinMaxGradient::Transfer(TransferT& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    transfer.Transfer(minColor, "minColor");
    transfer.Transfer(maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.AlignTo4();
}
