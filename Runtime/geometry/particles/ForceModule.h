#pragma once

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/RandomGenerator.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// An acceleration per axis over each particle's lifetime, in the emitter's
// local space or in world space: velocity += force * step time, so it
// accumulates. With randomizePerFrame every particle draws new values every
// step from the module's own generator (seeded 0 at construction, never
// reseeded); such a system is never simulated procedurally.
class ForceModule : public ParticleSystemModule {
public:
    static constexpr uint32_t kRandomOffset = 306581307u;

    ForceModule() : ParticleSystemModule(false) {}

    void OnStep(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p, size_t first,
                size_t end, float dt);
    // Procedural systems: displacement from the double integral, velocity
    // change from the integral, over every particle's age.
    void OnStepProcedural(const ParticleMainSettings& main, const ParticleRunState& state, ParticleArrays& p);
    AABB GetProceduralBounds(const Matrix4x4f& emitter, float lifetime) const;
    const RandomGenerator& GetRandom() const { return m_Random; }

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

private:
    RandomGenerator m_Random;
};
