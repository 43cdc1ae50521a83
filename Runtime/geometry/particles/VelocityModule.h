#pragma once

#include "Runtime/core/math/AABB.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// An extra velocity per axis over each particle's lifetime, in the emitter's
// local space or in world space. It adds to animatedVelocity, which every
// step starts at zero, so its contribution never accumulates.
class VelocityModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 3774601268u;

    VelocityModule() : ParticleSystemModule(false) {}

    // animatedVelocity of [first, end) += the curves at each particle's age.
    void OnStep(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p, size_t first,
                size_t end);
    // Procedural systems: every particle's displacement and velocity from the
    // integrated curves over its whole age.
    void OnStepProcedural(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p);
    // The box of displacements the module can cause over `lifetime` seconds;
    // `emitter` is the emitter's local-to-world matrix.
    AABB GetProceduralBounds(const Matrix4x4f& emitter, float lifetime) const;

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
