#pragma once

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// An angular speed (radians per second) over each particle's lifetime, added
// to rotationalSpeed every step (which the step starts at zero).
class RotationModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 0x6AED452Eu;

    RotationModule() : ParticleSystemModule(false) {}

    // Nothing when the arrays hold no rotationalSpeed.
    void OnStep(ParticleArrays& p, size_t first, size_t end);
    // Procedural systems: rotation += the integrated curve over every
    // particle's age.
    void OnStepProcedural(ParticleArrays& p) const;

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }

    MinMaxCurve curve;
};
