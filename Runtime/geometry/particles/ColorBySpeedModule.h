#pragma once

#include <algorithm>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/geometry/particles/MinMaxGradient.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"
#include "Runtime/persistence/TransferFlags.h"

// A colour factor by each particle's speed (stored settings).
class ColorBySpeedModule : public ParticleSystemModule {
public:
    ColorBySpeedModule() : ParticleSystemModule(false) {}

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
