/*
 * Gives new particles their starting values, then applies gravity and clears the per-step values
 * as they age. Both birth paths go through DrawStartValues and WriteParticle, and both advance the
 * one generator m_Random, so results depend on the order of births since ResetSeed. A written
 * particle takes two draws, one for its values and one for its own seed. OnBirth fills slots the
 * caller has already added, while OnBirthProcedural grows the arrays itself and keeps only
 * particles still alive.
 */
#include "Runtime/geometry/particles/InitialModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/physics/IPhysics.h"

uint32_t NextParticleSeed()
{
    static uint32_t counter = 4919;
    return ++counter;
}

InitialModule::InitialModule() : ParticleSystemModule(true), m_Random(0) {}

void InitialModule::CheckConsistency()
{
    const float lifetime = startLifetime.scalar;
    // NaN is tested first because clamp's comparisons are false for it and would let it through. A
    // stored 0.01 becomes 0.05.
    startLifetime.scalar = std::isnan(lifetime) ? 1.0f : std::clamp(lifetime, 0.05f, 100000.0f);
    // The fast forms have the scalar multiplied in, so they must be rebuilt after it changes.
    startLifetime.BuildFastForms();
    startSize.scalar = std::max(startSize.scalar, 0.0f);
    startSize.BuildFastForms();
    if (maxNumParticles > kParticleLimit) {
        ErrorString(PrintfToString("A particle system may hold at most %d particles; maxNumParticles %d was lowered to it.",
                                   kParticleLimit, maxNumParticles)
                        .c_str());
        maxNumParticles = kParticleLimit;
    }
    maxNumParticles = std::max(maxNumParticles, 0);
}

float InitialModule::LongestStartLifetime() const
{
    // FindRange reads the curves in constant mode too, so the result there is the scalar times the
    // curve's peak, not the scalar alone.
    const float longest = startLifetime.FindRange().second;
    return longest < 0.0f ? 0.0f : longest;
}

void InitialModule::ResetSeed(const ParticleMainSettings& main)
{
    m_Random.Seed(main.randomSeed != 0 ? main.randomSeed : NextParticleSeed());
}

InitialModule::StartValues InitialModule::DrawStartValues(float t)
{
    // One draw serves all the values: size, lifetime and rotation share r, so a particle high in
    // one random range is high in the others. The color blend takes bits 15 to 22 of the same
    // draw, giving k in 0 … 255.
    const uint32_t bits = m_Random.NextStep();
    const float r = ParticleUnitFromBits(bits);
    const uint32_t k = (bits >> 15) & 0xFFu;
    StartValues values;
    values.color = startColor.minMaxState == kMinMaxGradientGradient
                       ? MinMaxGradient::EvaluateGradient(startColor.maxGradient, t, true)
                       : startColor.Evaluate(t, k);
    values.size = startSize.Evaluate(t, r);
    // A curve that gives no number gives no life (a NaN lifetime never ends).
    const float lifetime = startLifetime.Evaluate(t, r);
    values.lifetime = lifetime > 0.0f ? lifetime : 0.0f;
    values.rotation = startRotation.Evaluate(t, r);
    return values;
}

void InitialModule::WriteParticle(ParticleArrays& arrays, size_t i, const StartValues& values, const Vector3f& origin,
                                  const Vector3f& direction, float lifetime)
{
    arrays.position[i] = origin;
    arrays.velocity[i] = direction;
    arrays.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    arrays.rotation[i] = values.rotation;
    if (arrays.HasRotationalSpeed())
        arrays.rotationalSpeed[i] = 0.0f;
    arrays.size[i] = std::max(values.size, 0.0f);
    // The two lifetimes differ for a particle born with an age: lifetime is what remains,
    // startLifetime the full span, and age is worked out from the pair.
    arrays.lifetime[i] = lifetime;
    arrays.startLifetime[i] = values.lifetime;
    arrays.color[i] = values.color;
    arrays.randomSeed[i] = m_Random.NextStep();
    if (arrays.HasAxisOfRotation())
        arrays.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int a = 0; a < arrays.AccumulatorCount(); ++a)
        arrays.emitAccumulator[a][i] = 0.0f;
}

void InitialModule::OnBirth(const ParticleMainSettings& main, ParticleArrays& arrays, const Matrix4x4f& birthMatrix,
                            size_t first, float time)
{
    const float t = time / main.lengthInSec;
    const Vector3f origin = birthMatrix.GetPosition();
    const Vector3f direction = birthMatrix.GetColumn3(2);
    const size_t end = arrays.Count();
    for (size_t i = first; i < end; ++i) {
        const StartValues values = DrawStartValues(t);
        WriteParticle(arrays, i, values, origin, direction, values.lifetime);
    }
}

size_t InitialModule::OnBirthProcedural(const ParticleMainSettings& main, ParticleArrays& arrays,
                                        const Matrix4x4f& birthMatrix, const ParticleEmissionRecord& record)
{
    const float t = record.time / main.lengthInSec;
    const Vector3f origin = birthMatrix.GetPosition();
    const Vector3f direction = birthMatrix.GetColumn3(2);
    const size_t first = arrays.Count();
    size_t at = first;
    // Room is made for the whole record first; survivors are packed from the front through `at`,
    // and the final Resize cuts off the unused tail.
    arrays.Resize(first + size_t(std::max(record.count, 0)));
    for (int32_t j = 0; j < record.count; ++j) {
        const StartValues values = DrawStartValues(t);
        const float spread = uint64_t(j) < record.spreadCount ? 1.0f : 0.0f;
        // The first spreadCount particles are spaced out in age and the rest all get record.age.
        // With age 0.5, accumulator 0.25 and spacing 0.1, particle j = 2 is 0.5 + 2.25 * 0.1 =
        // 0.725 old: a lifetime of 1 leaves 0.275, while 0.7 is already over and is skipped.
        // Exactly 0 left is still written.
        const float age = record.age + (float(j) + record.accumulator) * record.spacing * spread;
        const float remaining = values.lifetime - age;
        if (remaining < 0.0f)
            continue;
        WriteParticle(arrays, at, values, origin, direction, remaining);
        ++at;
    }
    arrays.Resize(at);
    return at - first;
}

Vector3f InitialModule::GetGravity(const ParticleMainSettings& main, const Matrix4x4f& emitterMatrix) const
{
    IPhysics* physics = PhysicsInterface();
    if (physics == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f gravity = physics->GetGravity() * gravityModifier;
    if (main.moveWithTransform) {
        Matrix4x4f inverse;
        // If the emitter matrix has no inverse, gravity stays in world space.
        if (Matrix4x4f::InvertAffine(emitterMatrix, inverse))
            gravity = inverse.MultiplyVector3(gravity);
    }
    return gravity;
}

void InitialModule::OnStep(ParticleArrays& arrays, size_t first, size_t end, const Vector3f& gravity, float dt)
{
    const Vector3f change = gravity * dt;
    // The test compares squared length, so a change shorter than about 0.0001 is dropped. Gravity
    // 9.81 over 0.02 seconds gives 0.196, squared about 0.038, and is applied.
    if (change.x * change.x + change.y * change.y + change.z * change.z >= 9.999999e-9f)
        for (size_t i = first; i < end; ++i)
            arrays.velocity[i] = arrays.velocity[i] + change;
    // These resets run even when gravity was skipped, so values from the previous step never carry
    // over.
    std::fill(arrays.animatedVelocity.begin() + std::ptrdiff_t(first), arrays.animatedVelocity.begin() + std::ptrdiff_t(end),
              Vector3f(0.0f, 0.0f, 0.0f));
    if (arrays.HasRotationalSpeed())
        std::fill(arrays.rotationalSpeed.begin() + std::ptrdiff_t(first),
                  arrays.rotationalSpeed.begin() + std::ptrdiff_t(end), 0.0f);
}
