#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"

// One particle of a legacy emitter (48 bytes). Position and velocity are in
// world space when the emitter simulates in world space, else in the space of
// the emitter's transform. A zero-filled record is a particle with no energy.
struct LegacyParticle {
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;         // radians
    float angularVelocity;  // radians per second
    float energy;           // seconds left; the particle dies at 0
    float startEnergy;      // the lifetime it was born with
    ColorRGBA32 color;
};
static_assert(sizeof(LegacyParticle) == 48);

// The particles of one emitter, labelled "Particles". Never more than
// kMaxLegacyParticles.
using LegacyParticleArray = LabeledArray<LegacyParticle>;
constexpr uint32_t kMaxLegacyParticles = 16250;

// The box around an emitter's particles, in the particles' space. Starts empty.
struct LegacyParticleBounds {
    Vector3f minimum{kEmptyMin, kEmptyMin, kEmptyMin};
    Vector3f maximum{-kEmptyMin, -kEmptyMin, -kEmptyMin};

    void Reset() { *this = LegacyParticleBounds(); }
    void Encapsulate(const Vector3f& p)
    {
        minimum = Vector3f(p.x < minimum.x ? p.x : minimum.x, p.y < minimum.y ? p.y : minimum.y,
                           p.z < minimum.z ? p.z : minimum.z);
        maximum = Vector3f(p.x > maximum.x ? p.x : maximum.x, p.y > maximum.y ? p.y : maximum.y,
                           p.z > maximum.z ? p.z : maximum.z);
    }

private:
    static constexpr float kEmptyMin = __builtin_huge_valf();
};

// What an emitter keeps up to date for the animator, collider and renderer of
// its game object.
struct ParticleEmitterInfo {
    LegacyParticleBounds bounds;
    float maxEmitterParticleSize = 0.0f;  // the emitter's "maxSize"
    float maxParticleSize = 0.0f;         // "maxSize", raised by the animator's growth
    float maxEnergy = 0.0f;               // "maxEnergy" clamped to [0, 1e20]
    bool useWorldSpace = true;
    bool hadEmitted = false;              // set in every frame that emits; cleared on deactivation
    bool isEmitting = false;              // "m_Emit" of this frame
};
