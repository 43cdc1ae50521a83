// The script-callable functions behind the script-side legacy ParticleEmitter.
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

// Lets scripts read the size and energy limits in a ParticleEmitter's settings and emit one
// particle from a record they fill in. Each registered function finds its emitter through Emitter
// and then works on it directly.
template <>
struct ScriptBindingClassID<ParticleEmitter> {
    static constexpr ClassID value = ClassIDs::ParticleEmitter;
};

namespace {

// The script's particle record, passed by reference.
struct ScriptEmitParticleArguments {
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBA color;
    float rotation;         // degrees
    float angularVelocity;  // degrees per second
};
// 12 + 12 + 4 + 4 + 16 + 4 + 4 = 56 bytes, with no padding. A field added or resized here without
// the same change in the script's record would make the two sides read different bytes.
static_assert(sizeof(ScriptEmitParticleArguments) == 56);

ParticleEmitter& Emitter(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<ParticleEmitter>(self);
}

float ParticleEmitter_get_minSize(ScriptObject* self) { return Emitter(self).GetSettings().minSize; }
float ParticleEmitter_get_maxSize(ScriptObject* self) { return Emitter(self).GetSettings().maxSize; }
float ParticleEmitter_get_minEnergy(ScriptObject* self) { return Emitter(self).GetSettings().minEnergy; }
float ParticleEmitter_get_maxEnergy(ScriptObject* self) { return Emitter(self).GetSettings().maxEnergy; }

void ParticleEmitter_Emit3(ScriptObject* self, const ScriptEmitParticleArguments* arguments)
{
    // The emitter is looked up before the record is tested, so self is checked even when there is
    // nothing to emit.
    ParticleEmitter& emitter = Emitter(self);
    if (arguments == nullptr)
        return;
    // The colour's four floats are converted to the engine's 32-bit form; the other values go on
    // unchanged.
    emitter.EmitParticle(arguments->position, arguments->velocity, arguments->size, arguments->energy,
                         ConvertColorToRGBA32(arguments->color), arguments->rotation, arguments->angularVelocity);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleEmitter::get_minSize", &ParticleEmitter_get_minSize);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleEmitter::get_maxSize", &ParticleEmitter_get_maxSize);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleEmitter::get_minEnergy", &ParticleEmitter_get_minEnergy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleEmitter::get_maxEnergy", &ParticleEmitter_get_maxEnergy);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.ParticleEmitter::Emit3", &ParticleEmitter_Emit3);
