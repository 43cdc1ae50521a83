/*
 * Spawns particles in an ellipsoidal shell and serializes the two fields that shape it. For each
 * new particle the base class sets energy and a starting position; InitParticle then adds a random
 * offset, sums the velocity from the emitter's, a random and a tangential part, and leaves the
 * look to the base. The write, read and type tree methods must keep the same fields in the same
 * order.
 */
#include "Runtime/geometry/legacyparticles/EllipsoidParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/geometry/legacyparticles/LegacyParticleRandom.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr int32_t kEllipsoidTypeVersion = 2;
constexpr float kEllipsoidTwoPi = 6.2831855f;
constexpr float kEllipsoidThird = 0.33333334f;
// Keeps speed / length from blowing up for an offset at or near the emitter's centre.
constexpr float kEllipsoidMinTangentLength = 0.00001f;

// v / |v| scaled by the tangent speed, or zero when v is too short.
Vector3f TangentTerm(const Vector3f& direction, float speed)
{
    const float length = Magnitude(direction);
    return length > kEllipsoidMinTangentLength ? direction * (speed / length) : Vector3f(0, 0, 0);
}

}  // namespace

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
{
}

ClassID EllipsoidParticleEmitter::GetClassID() const
{
    return ClassIDs::EllipsoidParticleEmitter;
}

void EllipsoidParticleEmitter::TransferWrite(BinaryWriteTransfer& transfer)
{
    ParticleEmitter::TransferWrite(transfer);
    transfer.AlignTo4();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 2048 | kMetaVectorValue);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

void EllipsoidParticleEmitter::TransferRead(BinaryReadTransfer& transfer)
{
    ParticleEmitter::TransferRead(transfer);
    transfer.AlignTo4();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 2048 | kMetaVectorValue);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

// The class's own fields are plain numbers, so only the base can have references to visit.
void EllipsoidParticleEmitter::TransferReferences(ReferenceRemapTransfer& transfer)
{
    ParticleEmitter::TransferReferences(transfer);
}

void EllipsoidParticleEmitter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    ParticleEmitter::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kEllipsoidTypeVersion);
    transfer.AlignTo4();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 2048 | kMetaVectorValue);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

// Particles before first are already alive and stay untouched; the bounds only grow here, by each
// new position.
void EllipsoidParticleEmitter::InitNewParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                                const Matrix33f& rotation, size_t first, float deltaTime)
{
    for (size_t i = first; i < particles.size(); ++i) {
        InitParticle(particles[i], velocity, rotation, deltaTime);
        GetInfo().bounds.Encapsulate(particles[i].position);
    }
}

void EllipsoidParticleEmitter::InitParticle(LegacyParticle& particle, const Vector3f& velocity,
                                            const Matrix33f& rotation, float deltaTime) const
{
    RandomGenerator& random = LegacyParticleRandom::Ellipsoid();
    InitParticleEnergy(random, particle, deltaTime);
    InitParticlePosition(random, particle, velocity, deltaTime);

    // A uniform height with a uniform angle spreads directions evenly over the unit sphere; two
    // uniform angles would crowd the poles.
    const float z = LegacyParticleRandom::Between(random, -1.0f, 1.0f);
    const float angle = LegacyParticleRandom::Between(random, 0.0f, kEllipsoidTwoPi);
    // The cube root spreads particles evenly by volume: from a minimum of 0, a draw of 0.125 gives
    // k = 0.5, so the inner half of the radius gets an eighth of them. The minimum is therefore a
    // share of volume, not of radius: 0.125 leaves the inner half empty.
    const float k = std::pow(LegacyParticleRandom::Between(random, m_MinEmitterRange, 1.0f), kEllipsoidThird);
    // Radius of the unit sphere's cross-section at height z: z = 0.6 gives 0.8. The clamp keeps
    // rounding from handing sqrt a negative number.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vector3f offset(ring * std::cos(angle) * m_Ellipsoid.x * k, ring * std::sin(angle) * m_Ellipsoid.y * k,
                          z * m_Ellipsoid.z * k);
    // Added to the position the base has just set, so InitParticlePosition has to run first.
    particle.position += rotation.MultiplyVector3(offset);

    Vector3f v = velocity + RandomVelocity(random, rotation);
    const Vector3f& tangent = GetSettings().tangentVelocity;
    const Vector3f local = TangentTerm(Vector3f(offset.z, 0, -offset.x), tangent.x) +
                           TangentTerm(Vector3f(offset.x, 0, -offset.y), tangent.y) +
                           TangentTerm(offset, tangent.z);
    // The tangent terms are built from the unrotated offset, so they need the same rotation as the
    // offset itself.
    v += rotation.MultiplyVector3(local);
    particle.velocity = v;
    InitParticleLook(random, particle);
}

void DeclareEllipsoidParticleEmitterClass()
{
    Object::DeclareBaseClass(ClassIDs::ParticleEmitter);
    Object::AddClassRecord(ClassIDs::EllipsoidParticleEmitter, ClassIDs::ParticleEmitter,
                           "EllipsoidParticleEmitter", sizeof(EllipsoidParticleEmitter),
                           &ProduceObject<EllipsoidParticleEmitter>, false,
                           ComponentCallbackTraitsOf<EllipsoidParticleEmitter>());
}
