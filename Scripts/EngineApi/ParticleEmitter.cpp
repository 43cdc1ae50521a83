/*
 * Reads a legacy emitter's size and energy ranges from the engine and emits single particles. Emit
 * packs its values into one argument struct and passes it by address to Emit3, the actual engine
 * call, so the struct's layout is part of the contract.
 */
#include "Scripts/EngineApi/ParticleEmitter.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

float ParticleEmitter::get_minSize()
{
    static ScriptCallable<float(ParticleEmitter*)> call("OrvaneEngine.ParticleEmitter::get_minSize()");
    return call(this);
}

float ParticleEmitter::get_maxSize()
{
    static ScriptCallable<float(ParticleEmitter*)> call("OrvaneEngine.ParticleEmitter::get_maxSize()");
    return call(this);
}

float ParticleEmitter::get_minEnergy()
{
    static ScriptCallable<float(ParticleEmitter*)> call("OrvaneEngine.ParticleEmitter::get_minEnergy()");
    return call(this);
}

float ParticleEmitter::get_maxEnergy()
{
    static ScriptCallable<float(ParticleEmitter*)> call("OrvaneEngine.ParticleEmitter::get_maxEnergy()");
    return call(this);
}

// The trailing & in the text marks a by-reference parameter, which is a pointer on the C++ side.
void ParticleEmitter::Emit3(InternalEmitParticleArguments* arguments)
{
    static ScriptCallable<void(ParticleEmitter*, InternalEmitParticleArguments*)> call(
        "OrvaneEngine.ParticleEmitter::Emit3(OrvaneEngine.InternalEmitParticleArguments&)");
    call(this, arguments);
}

void ParticleEmitter::Emit(Vector3 pos, Vector3 velocity, float size, float energy, Color color)
{
    // Lives on the stack for the length of the Emit3 call only.
    InternalEmitParticleArguments arguments;
    arguments.pos = pos;
    arguments.velocity = velocity;
    arguments.size = size;
    arguments.energy = energy;
    arguments.color = color;
    arguments.rotation = 0.0f;
    arguments.angularVelocity = 0.0f;
    Emit3(&arguments);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::InternalEmitParticleArguments, FIELD(pos), FIELD(velocity), FIELD(size),
                     FIELD(energy), FIELD(color), FIELD(rotation), FIELD(angularVelocity));
ORVANE_SCRIPT_CLASS(OrvaneEngine::ParticleEmitter, OrvaneEngine::Component, METHOD(get_minSize),
                    METHOD(get_maxSize), METHOD(get_minEnergy), METHOD(get_maxEnergy), METHOD(Emit),
                    METHOD(Emit3));
// Two 12-byte vectors, a 16-byte colour and four 4-byte floats: 24 + 16 + 16 = 56. A field added
// or resized on this side alone stops the build here.
static_assert(sizeof(OrvaneEngine::InternalEmitParticleArguments) == 56);
