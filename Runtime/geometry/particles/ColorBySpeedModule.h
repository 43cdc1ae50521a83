#pragma once

#include <algorithm>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/geometry/particles/MinMaxGradient.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"
#include "Runtime/persistence/TransferFlags.h"

#include "Runtime/geometry/particles/ParticleArrays.h"

// A colour factor by each particle's speed (|velocity + animatedVelocity|
// mapped from range.x … range.y onto 0 … 1), applied at render time.
class ColorBySpeedModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 0x40EB95E4u;

    ColorBySpeedModule() : ParticleSystemModule(false) {}

    void Evaluate(const ParticleArrays& p, ColorRGBA32* colors, size_t first, size_t end) const;

    // range.x kept at least 0.001 below range.y.
    void CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kMetaVectorValue);
    }

    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};  // speeds mapping to 0 and 1
};
