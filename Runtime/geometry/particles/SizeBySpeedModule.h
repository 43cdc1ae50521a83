#pragma once

#include <algorithm>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"
#include "Runtime/persistence/TransferFlags.h"

#include "Runtime/geometry/particles/ParticleArrays.h"

// A size factor by each particle's speed, applied at render time.
class SizeBySpeedModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 0xF3857F6Fu;

    SizeBySpeedModule() : ParticleSystemModule(false) {}

    void Evaluate(const ParticleArrays& p, float* sizes, size_t first, size_t end);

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
