#pragma once

#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

class Transform;

// The scene's wind zones pushing the particles. Once per frame on the main
// thread Prepare takes a snapshot of every active zone (position, forward
// axis, mode, radius, pulsing strength); the steps read only the snapshot.
// A system with this module is never simulated procedurally.
class ExternalForcesModule : public ParticleSystemModule {
public:
    ExternalForcesModule() : ParticleSystemModule(false) {}

    // Main thread: the snapshot of the active zones at the level time, and
    // the world-to-simulation matrix of `emitter` (the emitter's transform,
    // may be null) for a system living in local space.
    void Prepare(const ParticleMainSettings& main, ParticleRunState& state, Transform* emitter) const;
    // Empties the snapshot.
    static void Finish(ParticleRunState& state);
    // velocity of [first, end) += each zone's push over dt. Spherical zones
    // that miss the system's bounds are skipped.
    void OnStep(const ParticleRunState& state, ParticleArrays& p, size_t first, size_t end, float dt) const;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier = 1.0f;
};
