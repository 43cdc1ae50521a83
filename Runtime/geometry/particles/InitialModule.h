#pragma once

#include <cstdint>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/RandomGenerator.h"
#include "Runtime/geometry/particles/MinMaxCurve.h"
#include "Runtime/geometry/particles/MinMaxGradient.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/ParticleSystemModule.h"

// The process-wide particle seed counter (starts at 4919): adds one and
// returns the new value, so the first call gives 4920. Main thread.
uint32_t NextParticleSeed();

// The random offset of a particle's start speed.
constexpr uint32_t kStartSpeedRandomOffset = 0x96AA4DE3u;

// Starting values of new particles, gravity on every step, the particle cap,
// and the system's random generator. Always runs, whatever `enabled` says.
class InitialModule : public ParticleSystemModule {
public:
    // The most particles one system holds: a system's arrays are reserved for
    // its maxNumParticles before every frame (84 bytes per particle at most).
    static constexpr int32_t kParticleLimit = 1000000;

    InitialModule();

    // Start lifetime scalar kept in 0.05 … 100000 (a stored NaN takes the
    // default 1), start size scalar at 0 or more (fast forms rebuilt),
    // maxNumParticles kept in 0 … kParticleLimit (an error names a value
    // above the limit).
    void CheckConsistency();

    // The longest start lifetime the curves can give (FindRange's highest),
    // raised to 0 as every particle's is. Stored curves may reach past any
    // span a float resolves, or to no number: the callers that measure a
    // span by it (prewarm) refuse those.
    float LongestStartLifetime() const;

    // Seeds the generator from the settings' randomSeed, or from
    // NextParticleSeed when that is 0. Main thread.
    void ResetSeed(const ParticleMainSettings& main);
    void Awake(const ParticleMainSettings& main) { ResetSeed(main); }

    // Starting values for particles [first, Count()) emitted at cycle time
    // `time` (seconds), placed at the matrix's translation and moving along
    // its z axis. Speed and inherited velocity are the system's to apply.
    void OnBirth(const ParticleMainSettings& main, ParticleArrays& arrays, const Matrix4x4f& birthMatrix, size_t first,
                 float time);

    // Procedural simulation: appends the particles of one emission record
    // still alive at the record's age (each with lifetime = what is left of
    // it); the generator advances for the dead ones too. Returns how many
    // were appended; the arrays must have room for record.count more.
    size_t OnBirthProcedural(const ParticleMainSettings& main, ParticleArrays& arrays, const Matrix4x4f& birthMatrix,
                             const ParticleEmissionRecord& record);

    // gravity * gravityModifier in simulation space: brought into the
    // emitter's space when particles move with it. Zero without physics.
    // Main thread (it asks the physics module).
    Vector3f GetGravity(const ParticleMainSettings& main, const Matrix4x4f& emitterMatrix) const;

    // One step over [first, end): velocity += gravity * dt (unless the change
    // is negligible); animatedVelocity and rotationalSpeed cleared.
    static void OnStep(ParticleArrays& arrays, size_t first, size_t end, const Vector3f& gravity, float dt);

    const RandomGenerator& GetRandom() const { return m_Random; }

    // Every transfer stores "enabled" as true.
    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 1000;

private:
    struct StartValues {
        ColorRGBA32 color;
        float size;
        float lifetime;
        float rotation;
    };
    // One draw of the generator and the start values at normalized time t.
    StartValues DrawStartValues(float t);
    // Writes particle i from the start values; the seed is a second draw.
    void WriteParticle(ParticleArrays& arrays, size_t i, const StartValues& values, const Vector3f& origin,
                       const Vector3f& direction, float lifetime);

    RandomGenerator m_Random;
};

template <class TransferT>
void InitialModule::Transfer(TransferT& transfer)
{
    enabled = true;
    TransferBase(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(inheritVelocity, "inheritVelocity");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
}
