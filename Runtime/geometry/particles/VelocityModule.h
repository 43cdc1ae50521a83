#pragma once

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// An extra velocity per axis over each particle's lifetime (stored settings).
class VelocityModule : public ParticleSystemModule {
public:
    VelocityModule() : ParticleSystemModule(false) {}

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.AlignTo4();
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
};
