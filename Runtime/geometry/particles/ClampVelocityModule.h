#pragma once

#include <algorithm>

#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// Limits on the particles' speed (velocity + animatedVelocity), overall or
// per axis, over each particle's lifetime. Speed above a limit is pulled
// towards it by the dampen fraction every step; the change goes into
// velocity. A system with this module is never simulated procedurally.
class ClampVelocityModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 0x13371337u;

    ClampVelocityModule() : ParticleSystemModule(false) {}

    void OnStep(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p, size_t first,
                size_t end);

    // dampen to 0 … 1; negative limits raised to 0 (fast forms rebuilt).
    void CheckConsistency()
    {
        dampen = std::clamp(dampen, 0.0f, 1.0f);
        for (MinMaxCurve* curve : {&x, &y, &z, &magnitude}) {
            curve->scalar = std::max(curve->scalar, 0.0f);
            curve->BuildFastForms();
        }
    }

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.AlignTo4();
        transfer.Transfer(dampen, "dampen");
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};
