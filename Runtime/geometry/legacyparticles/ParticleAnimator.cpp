/*
 * Advances the particles of a legacy emitter by one frame and decides when its game object is to
 * be destroyed. ParticleEmitter::UpdateEmitter calls UpdateAnimator after emission with its own
 * array and info block; UpdateParticles then ages, colours and moves the particles in place, drops
 * the dead ones and rebuilds the bounds. An empty array leads to the autodestruct check instead.
 * m_AutoDestruct remembers between frames whether particles were seen, and the emitter consults it
 * before refilling a one-shot.
 */
#include "Runtime/geometry/legacyparticles/ParticleAnimator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/geometry/legacyparticles/LegacyParticleRandom.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kAnimatorEditable = 2048;
// A negative delay makes the destruction due at the delayed calls' next pass.
constexpr float kDestroyAtNextPass = -100.0f;
const char* const kColorKeyNames[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                       "colorAnimation[3]", "colorAnimation[4]"};

}  // namespace

// Unsigned wraparound lets a channel fall as well as rise, since the borrow is masked off. With f
// = 128, a channel going from 0 to 255 gives 128 × 255 >> 8 = 127; with f = 255 it gives 254, just
// short of b.
ColorRGBA32 BlendLegacyParticleColor(ColorRGBA32 a, ColorRGBA32 b, uint32_t f)
{
    const uint32_t A = a.rgba;
    const uint32_t B = b.rgba;
    const uint32_t rb = ((A & 0x00FF00FFu) + ((f * ((B & 0x00FF00FFu) - (A & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
    // These two channels are shifted down before the subtraction, and the product with f lands
    // back in their upper positions, so no shift by 8 follows.
    const uint32_t ga = ((A & 0xFF00FF00u) + f * (((B >> 8) & 0x00FF00FFu) - ((A & 0xFF00FF00u) >> 8))) & 0xFF00FF00u;
    return ColorRGBA32(rb | ga);
}

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID ParticleAnimator::GetClassID() const
{
    return ClassIDs::ParticleAnimator;
}

void ParticleAnimator::ClampDamping()
{
    m_Settings.damping = std::clamp(m_Settings.damping, 0.0f, 1.0f);
}

// Switching it on again keeps the seen state, so a repeated true does not forget that particles
// existed.
void ParticleAnimator::SetAutoDestruct(bool on)
{
    if (!on)
        m_AutoDestruct = kAutoDestructOff;
    else if (m_AutoDestruct == kAutoDestructOff)
        m_AutoDestruct = kAutoDestructArmed;
}

template <class TransferT>
void ParticleAnimator::TransferFields(TransferT& transfer)
{
    ParticleAnimatorSettings& s = m_Settings;
    transfer.Transfer(s.doesAnimateColor, "Does Animate Color?");
    transfer.AlignTo4();
    for (int key = 0; key < 5; ++key)
        transfer.Transfer(s.colorAnimation[key], kColorKeyNames[key], kAnimatorEditable);
    transfer.Transfer(s.worldRotationAxis, "worldRotationAxis", kMetaVectorValue);
    transfer.Transfer(s.localRotationAxis, "localRotationAxis", kMetaVectorValue);
    transfer.Transfer(s.sizeGrow, "sizeGrow", kAnimatorEditable);
    transfer.Transfer(s.rndForce, "rndForce", kAnimatorEditable | kMetaVectorValue);
    transfer.Transfer(s.force, "force", kAnimatorEditable | kMetaVectorValue);
    transfer.Transfer(s.damping, "damping", kAnimatorEditable);
    transfer.Transfer(s.stopSimulation, "stopSimulation", kMetaHideInDisplay);
    // The three states are stored as one flag. Only reading feeds it back, so writing or building
    // a type tree leaves the state alone.
    bool autodestruct = m_AutoDestruct != kAutoDestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        SetAutoDestruct(autodestruct);
}

void ParticleAnimator::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
    ClampDamping();
}

void ParticleAnimator::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
    ClampDamping();
}

void ParticleAnimator::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    ClampDamping();
}

void ParticleAnimator::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
    ClampDamping();
}

bool ParticleAnimator::WillAutoDestruct(const ParticleEmitterInfo& info) const
{
    if (m_AutoDestruct == kAutoDestructOff || !IsPlayModeActive())
        return false;
    // Callers test for an empty array themselves. Once particles were seen, this holds even while
    // the emitter still emits.
    return m_AutoDestruct == kAutoDestructSeen || (info.hadEmitted && !info.isEmitting);
}

void ParticleAnimator::UpdateAnimator(LegacyParticleArray& particles, ParticleEmitterInfo& info, float deltaTime)
{
    if (particles.empty()) {
        if (WillAutoDestruct(info))
            DestroyObjectDelayed(GetGameObjectPtr(), kDestroyAtNextPass);
        return;
    }
    // Reached only with particles in the array, and before the stop test, so a stopped simulation
    // counts as seen too.
    if (m_AutoDestruct == kAutoDestructArmed)
        m_AutoDestruct = kAutoDestructSeen;
    // Stopping also skips ageing: particles neither move nor die, and the bounds are not rebuilt.
    if (m_Settings.stopSimulation)
        return;
    info.bounds.Reset();
    UpdateParticles(particles, info, deltaTime);
    // Growing particles are largest at the end of the longest life: size 2, sizeGrow 1 and energy
    // 3 give 2 × 2³ = 16. Shrinking ones are largest at birth.
    if (m_Settings.sizeGrow >= 0.0f)
        info.maxParticleSize = info.maxEmitterParticleSize * std::pow(1.0f + m_Settings.sizeGrow, info.maxEnergy);
    else
        info.maxParticleSize = info.maxEmitterParticleSize;
}

void ParticleAnimator::UpdateParticles(LegacyParticleArray& particles, ParticleEmitterInfo& info, float deltaTime)
{
    const ParticleAnimatorSettings& s = m_Settings;
    const Vector3f force = s.force * deltaTime;
    Vector3f axis = s.worldRotationAxis + s.localRotationAxis;
    GameObject* gameObject = GetGameObjectPtr();
    if (Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr) {
        // Both axes are brought into the space the particles are simulated in before they are
        // added.
        axis = info.useWorldSpace ? transform->TransformDirection(s.localRotationAxis) + s.worldRotationAxis
                                  : transform->InverseTransformDirection(s.worldRotationAxis) + s.localRotationAxis;
    }
    const Vector3f turn = axis * deltaTime;
    // Raising to deltaTime makes the result independent of the frame rate: damping 0.25 keeps 0.5
    // over half a second, and two such frames keep 0.25.
    const float damp = std::pow(s.damping, deltaTime);
    const float grow = std::pow(1.0f + s.sizeGrow, deltaTime);
    const Vector3f q = s.rndForce * deltaTime;
    // The keys from death to birth, so energy × 4 / startEnergy indexes them.
    const ColorRGBA32 keys[5] = {s.colorAnimation[4], s.colorAnimation[3], s.colorAnimation[2],
                                 s.colorAnimation[1], s.colorAnimation[0]};
    const bool animateColor = s.doesAnimateColor;
    // Held locally through the loop, so particle stores cannot force reloads.
    RandomGenerator random = LegacyParticleRandom::Animator();
    LegacyParticleBounds bounds = info.bounds;

    size_t count = particles.size();
    LegacyParticle* data = particles.data();
    for (size_t i = 0; i < count;) {
        LegacyParticle& p = data[i];
        p.energy -= deltaTime;
        // The last particle fills the gap and i stays put, so the moved one is still processed
        // this frame. Array order is not kept. The negated test also drops a NaN energy.
        if (!(p.energy > 0.0f)) {
            p = data[--count];
            continue;
        }
        if (animateColor) {
            // The cap keeps k at 3 or less, so keys[k + 1] exists even when a new particle's
            // energy exceeds startEnergy. Energy 3 of 4 gives t = 3, k = 3 and f = 0, which is
            // colorAnimation[1], the colour a quarter into the life.
            const float t = std::min(3.99999f, p.energy * 4.0f / p.startEnergy);
            const int k = static_cast<int>(t);
            const uint32_t f = static_cast<uint32_t>((t - float(k)) * 255.0f + 0.5f);
            p.color = BlendLegacyParticleColor(keys[k], keys[k + 1], f);
        }
        Vector3f v = p.velocity * damp + force;
        v.x += LegacyParticleRandom::Between(random, -q.x, q.x);
        v.y += LegacyParticleRandom::Between(random, -q.y, q.y);
        v.z += LegacyParticleRandom::Between(random, -q.z, q.z);
        // Turns the velocity by adding the small sideways step of this frame, after damping and
        // forces.
        v += Cross(turn, v);
        p.velocity = v;
        p.position += v * deltaTime;
        p.size *= grow;
        bounds.Encapsulate(p.position);
        p.rotation += p.angularVelocity * deltaTime;
        ++i;
    }
    particles.resize(count);
    info.bounds = bounds;
    // Without storing the copy back, the next frame would repeat the same random forces.
    LegacyParticleRandom::Animator() = random;
}

void DeclareParticleAnimatorClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::ParticleAnimator, ClassIDs::Component, "ParticleAnimator",
                           sizeof(ParticleAnimator), &ProduceObject<ParticleAnimator>, false,
                           ComponentCallbackTraitsOf<ParticleAnimator>());
}
