#pragma once

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// A size factor over each particle's lifetime (stored settings).
class SizeModule : public ParticleSystemModule {
public:
    SizeModule() : ParticleSystemModule(false) {}

    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }

    MinMaxCurve curve;
};
