#pragma once

#include "Runtime/geometry/particles/MinMaxGradient.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// A colour factor over each particle's lifetime, applied at render time to a
// copy of the start colours (the particle arrays never change).
class ColorModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 0x591BC05Cu;

    ColorModule() : ParticleSystemModule(false) {}

    // colors[i] of [first, end) times the gradient at each particle's age.
    void Evaluate(const ParticleArrays& p, ColorRGBA32* colors, size_t first, size_t end) const;

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    MinMaxGradient gradient;
};
