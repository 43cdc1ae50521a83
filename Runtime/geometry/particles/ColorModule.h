#pragma once

#include "Runtime/geometry/particles/MinMaxGradient.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// A colour factor over each particle's lifetime (stored settings).
class ColorModule : public ParticleSystemModule {
public:
    ColorModule() : ParticleSystemModule(false) {}

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    MinMaxGradient gradient;
};
