#pragma once

#include <algorithm>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"
#include "Runtime/persistence/TransferFlags.h"

#include "Runtime/geometry/particles/ParticleArrays.h"

// An angular speed (radians per second) by each particle's speed, added to
// rotationalSpeed every step. It has no procedural form.
class RotationBySpeedModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 0xDEC4AEA1u;

    RotationBySpeedModule() : ParticleSystemModule(false) {}

    void OnStep(ParticleArrays& p, size_t first, size_t end);

    // range.y kept at least 0.001 above range.x.
    void CheckConsistency() { range.y = std::max(range.y, range.x + 0.001f); }

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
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
