#pragma once

#include "Runtime/geometry/particles/ParticleSystemModule.h"

// How strongly the scene's wind zones push the particles (stored settings).
class ExternalForcesModule : public ParticleSystemModule {
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier = 1.0f;
};
