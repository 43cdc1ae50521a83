#pragma once

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// An acceleration per axis over each particle's lifetime (stored settings).
class ForceModule : public ParticleSystemModule {
public:
    ForceModule() : ParticleSystemModule(false) {}

    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.AlignTo4();
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
};
