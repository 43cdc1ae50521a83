#pragma once

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// Transfers are instantiated where ParticleSystem is complete (its own source
// file), so the references are stored under "PPtr<ParticleSystem>".
class ParticleSystem;

// Which kind of parent-particle event a sub-emitter answers.
enum SubEmitterKind : int { kSubEmitterBirth = 0, kSubEmitterCollision = 1, kSubEmitterDeath = 2 };

// Other particle systems that the particles of this one make emit: two slots
// each for birth, collision and death (stored settings).
class SubModule : public ParticleSystemModule {
public:
    static constexpr int kSlotsPerKind = 2;

    SubModule() : ParticleSystemModule(false) {}

    // The targets of a kind that resolve, in slot order without gaps; how
    // many (0 … 2; 0 for an unknown kind). Main thread.
    int GetEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const;
    int CountEmitters(int kind) const;

    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(subEmitterBirth, "subEmitterBirth");
        transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
        transfer.Transfer(subEmitterCollision, "subEmitterCollision");
        transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
        transfer.Transfer(subEmitterDeath, "subEmitterDeath");
        transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
    }

    PPtr<ParticleSystem> subEmitterBirth;
    PPtr<ParticleSystem> subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision;
    PPtr<ParticleSystem> subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath;
    PPtr<ParticleSystem> subEmitterDeath1;
};
