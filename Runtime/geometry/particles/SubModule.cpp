/*
 * Resolves the two stored references of one event kind into a packed list of targets;
 * CountEmitters runs the same lookup and keeps just its length.
 */
#include "Runtime/geometry/particles/SubModule.h"

#include "Runtime/geometry/particles/ParticleSystem.h"

int SubModule::GetEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const
{
    const PPtr<ParticleSystem>* pairs[3][kSlotsPerKind] = {{&subEmitterBirth, &subEmitterBirth1},
                                                           {&subEmitterCollision, &subEmitterCollision1},
                                                           {&subEmitterDeath, &subEmitterDeath1}};
    if (kind < 0 || kind > 2)
        return 0;
    int count = 0;
    // If the first slot does not resolve, the second target lands in out[0]; entries from the
    // returned count on stay unwritten.
    for (const PPtr<ParticleSystem>* slot : pairs[kind])
        if (ParticleSystem* target = slot->Resolve())
            out[count++] = target;
    return count;
}

int SubModule::CountEmitters(int kind) const
{
    ParticleSystem* targets[kSlotsPerKind];
    return GetEmitters(kind, targets);
}
