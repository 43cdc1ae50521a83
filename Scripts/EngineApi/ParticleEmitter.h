#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// One particle to emit, handed to the engine by reference.
// Laid out as the engine reads it: 56 bytes.
struct InternalEmitParticleArguments {
    Vector3 pos;
    Vector3 velocity;
    float size = 0.0f;
    float energy = 0.0f;  // lifetime, seconds
    Color color;
    float rotation = 0.0f;         // degrees
    float angularVelocity = 0.0f;  // degrees per second
};

// A legacy particle emitter as scripts see it: its size and lifetime ranges,
// and single particles emitted with given values (refused at the emitter's
// particle limit).
class ParticleEmitter : public Component {
public:
    float get_minSize();
    float get_maxSize();
    float get_minEnergy();
    float get_maxEnergy();
    // A particle without rotation or spin.
    void Emit(Vector3 pos, Vector3 velocity, float size, float energy, Color color);

    // ---- The engine call Emit goes through ----
    void Emit3(InternalEmitParticleArguments* arguments);
};

}  // namespace OrvaneEngine
