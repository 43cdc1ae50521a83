#pragma once

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// A size factor over each particle's lifetime, applied at render time to a
// copy of the start sizes; a negative factor gives size 0.
class SizeModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 0x8D2C8431u;

    SizeModule() : ParticleSystemModule(false) {}

    void Evaluate(const ParticleArrays& p, float* sizes, size_t first, size_t end);

    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }

    MinMaxCurve curve;
};
