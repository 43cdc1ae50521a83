#pragma once

#include <algorithm>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"
#include "Runtime/persistence/TransferFlags.h"

// A size factor by each particle's speed (stored settings).
class SizeBySpeedModule : public ParticleSystemModule {
public:
    SizeBySpeedModule() : ParticleSystemModule(false) {}

    // range.x kept at least 0.001 below range.y.
    void CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range", kMetaVectorValue);
    }

    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};  // speeds mapping to 0 and 1
};
