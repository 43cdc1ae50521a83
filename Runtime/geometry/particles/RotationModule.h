#pragma once

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// An angular speed (radians per second) over each particle's lifetime (stored settings).
class RotationModule : public ParticleSystemModule {
public:
    RotationModule() : ParticleSystemModule(false) {}

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }

    MinMaxCurve curve;
};
