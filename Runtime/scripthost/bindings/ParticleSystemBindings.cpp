// The script-callable functions behind the script-side ParticleSystem. Each
// waits for the frame's particle jobs first, so no job touches the system
// while a script reads or changes it.
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

template <>
struct ScriptBindingClassID<ParticleSystem> {
    static constexpr ClassID value = ClassIDs::ParticleSystem;
};

namespace {

ParticleSystem& SyncedSystem(ScriptObject* self)
{
    ParticleSystem::SyncAll();
    return *ScriptWrapperToObjectChecked<ParticleSystem>(self);
}

void ParticleSystem_set_enableEmission(ScriptObject* self, int32_t value)
{
    SyncedSystem(self).SetEmissionEnabled(value != 0);
}
float ParticleSystem_get_startLifetime(ScriptObject* self) { return SyncedSystem(self).GetStartLifetime(); }
void ParticleSystem_Internal_Play(ScriptObject* self) { SyncedSystem(self).Play(true); }
int32_t ParticleSystem_Internal_IsAlive(ScriptObject* self) { return SyncedSystem(self).IsAlive() ? 1 : 0; }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleSystem::set_enableEmission", &ParticleSystem_set_enableEmission);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleSystem::get_startLifetime", &ParticleSystem_get_startLifetime);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleSystem::Internal_Play", &ParticleSystem_Internal_Play);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleSystem::Internal_IsAlive", &ParticleSystem_Internal_IsAlive);
