/*
 * Runs the frame life of the legacy emitters: it links the active ones in a list, works out how
 * many particles each owes, and passes the array through the components of the same game object.
 * UpdateAllEmitters walks the list; UpdateEmitter refreshes m_Info, emits through TimedEmit and
 * Emit, then calls the animator, the collider and last the renderer. Emit only makes room, and the
 * derived class fills the new slots in InitNewParticles with the Init helpers below. The previous
 * and current emitter positions are shared by these steps and spread new particles along the
 * emitter's path.
 */
#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/geometry/legacyparticles/LegacyParticleRandom.h"
#include "Runtime/geometry/legacyparticles/ParticleAnimator.h"
#include "Runtime/geometry/legacyparticles/WorldParticleCollider.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kEmitterTypeVersion = 2;
constexpr int32_t kEmitterEditable = 2048;
constexpr int32_t kEmitterEditableVector = kEmitterEditable | kMetaVectorValue;
constexpr float kEmitterMinFrameDelta = 0.0001f;
constexpr float kEmitterMaxEnergy = 1e20f;
constexpr float kEmitterTwoPi = 6.2831855f;
constexpr float kEmitterThird = 0.33333334f;

// The list of emitters that are updated each frame, earliest member first.
struct EmitterList {
    // Both ends are null when the list is empty. The links live in the emitters themselves, so
    // joining and leaving allocate nothing.
    ParticleEmitter* first = nullptr;
    ParticleEmitter* last = nullptr;
};

EmitterList& Emitters()
{
    static EmitterList list;
    return list;
}

// [0, 1e20]; NaN gives 0.
float ClampEnergy(float energy)
{
    return energy > 0.0f ? std::min(energy, kEmitterMaxEnergy) : 0.0f;
}

float DegreesToRadians(float degrees)
{
    // 180 degrees give 0.5 × 2 × 3.1415927, half a turn.
    return degrees / 360.0f * 2.0f * 3.1415927f;
}

Matrix33f EmitterIdentity()
{
    Matrix33f m;
    m.MakeIdentity();
    return m;
}

}  // namespace

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Particles(LabelAllocator<LegacyParticle>(MemoryLabel::Particles))
{
}

ParticleEmitter::~ParticleEmitter()
{
    // The list holds plain pointers, so an emitter that died while linked would leave its
    // neighbours pointing at freed memory.
    SetInEmitterList(false);
}

ClassID ParticleEmitter::GetClassID() const
{
    return ClassIDs::ParticleEmitter;
}

// ---- Serialization ----

template <class TransferT>
void ParticleEmitter::TransferEmitterFields(TransferT& transfer)
{
    // Writing, reading and the type tree share this field list, so the order of the calls is the
    // stored order for all three.
    ParticleEmitterSettings& s = m_Settings;
    transfer.Transfer(s.enabled, "m_Enabled", kMetaHideInDisplay);
    transfer.Transfer(s.emit, "m_Emit", kEmitterEditable);
    // Pads after the two flags so the sizes start on a four-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(s.minSize, "minSize", kEmitterEditable);
    transfer.Transfer(s.maxSize, "maxSize", kEmitterEditable);
    transfer.Transfer(s.minEnergy, "minEnergy", kEmitterEditable);
    transfer.Transfer(s.maxEnergy, "maxEnergy", kEmitterEditable);
    transfer.Transfer(s.minEmission, "minEmission", kEmitterEditable);
    transfer.Transfer(s.maxEmission, "maxEmission", kEmitterEditable);
    transfer.Transfer(s.worldVelocity, "worldVelocity", kEmitterEditableVector);
    transfer.Transfer(s.localVelocity, "localVelocity", kEmitterEditableVector);
    transfer.Transfer(s.rndVelocity, "rndVelocity", kEmitterEditableVector);
    transfer.Transfer(s.emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(s.tangentVelocity, "tangentVelocity", kMetaVectorValue);
    transfer.Transfer(s.angularVelocity, "angularVelocity", kEmitterEditable);
    transfer.Transfer(s.rndAngularVelocity, "rndAngularVelocity", kEmitterEditable);
    transfer.Transfer(s.rndRotation, "rndRotation", kEmitterEditable);
    transfer.Transfer(s.useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(s.oneShot, "m_OneShot");
}

void ParticleEmitter::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferEmitterFields(transfer);
}

void ParticleEmitter::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferEmitterFields(transfer);
}

void ParticleEmitter::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // None of this class's settings refers to another object, so the base call is enough.
    Component::TransferReferences(transfer);
}

void ParticleEmitter::TransferTypeTree(TypeTreeTransfer& transfer)
{
    transfer.SetNodeVersion(kEmitterTypeVersion);
    Component::TransferTypeTree(transfer);
    TransferEmitterFields(transfer);
}

// ---- Lifecycle and list ----

void ParticleEmitter::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    const bool active = IsActiveInHierarchy();
    // Previous and current position become equal, so the first frame after waking does not spread
    // particles from where the emitter stood before.
    if (active)
        ResetEmitterPosition();
    // TimedEmit gives a one-shot its burst only while the array is empty, so clearing lets it fire
    // again.
    if (m_Settings.oneShot)
        ClearParticles();
    SetInEmitterList(active);
}

void ParticleEmitter::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    // After reactivation the emitter has to emit anew before the animator may take a stopped
    // emission as a reason to destruct. The particles themselves are kept.
    m_Info.hadEmitted = false;
    SetInEmitterList(false);
}

void ParticleEmitter::SetInEmitterList(bool inList)
{
    // Makes repeated calls harmless: linking twice would corrupt the neighbours, and OnAwake can
    // ask for the same state twice through ClearParticles.
    if (inList == m_InList)
        return;
    EmitterList& list = Emitters();
    if (inList) {
        // The old tail is read here and below, so list.last may only be replaced at the end.
        m_Links.previous = list.last;
        m_Links.next = nullptr;
        (list.last != nullptr ? list.last->m_Links.next : list.first) = this;
        list.last = this;
    } else {
        (m_Links.previous != nullptr ? m_Links.previous->m_Links.next : list.first) = m_Links.next;
        (m_Links.next != nullptr ? m_Links.next->m_Links.previous : list.last) = m_Links.previous;
        // Cleared only after both neighbours, or the list ends, have taken over the old links.
        m_Links = ListLinks();
    }
    m_InList = inList;
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    SetInEmitterList(IsActiveInHierarchy());
}

bool ParticleEmitter::IsActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

Vector3f ParticleEmitter::TransformPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

void ParticleEmitter::ResetEmitterPosition()
{
    // In local simulation the emitter is its own origin, so its movement adds nothing to new
    // particles.
    m_EmitterPosition = m_Settings.useWorldSpace ? TransformPosition() : Vector3f(0, 0, 0);
    m_PreviousEmitterPosition = m_EmitterPosition;
}

// ---- Frame update ----

void ParticleEmitter::UpdateAllEmitters()
{
    UpdateAllEmitters(TimeManagerInstance().GetDeltaTime());
}

void ParticleEmitter::UpdateAllEmitters(float deltaTime)
{
    // Skips paused and extremely short frames, which also keeps the inverse of deltaTime bounded.
    // The negated comparison rejects NaN as well.
    if (!(deltaTime >= kEmitterMinFrameDelta))
        return;
    for (ParticleEmitter* emitter = Emitters().first; emitter != nullptr;) {
        // Taken first: an emitter may leave the list during its own frame.
        ParticleEmitter* next = emitter->m_Links.next;
        emitter->UpdateEmitter(deltaTime);
        emitter = next;
    }
}

void ParticleEmitter::UpdateEmitter(float deltaTime)
{
    GameObject* gameObject = GetGameObjectPtr();
    // A disabled emitter stays in the list, but its particles are neither aged nor moved.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || !m_Settings.enabled)
        return;

    m_Info.maxEmitterParticleSize = m_Settings.maxSize;
    m_Info.maxParticleSize = m_Settings.maxSize;
    m_Info.maxEnergy = ClampEnergy(m_Settings.maxEnergy);
    m_Info.useWorldSpace = m_Settings.useWorldSpace;
    // Stays set until Deactivate, whereas isEmitting follows the setting each frame; the animator
    // needs both to recognise an emission that has stopped.
    if (m_Settings.emit)
        m_Info.hadEmitted = true;
    m_Info.isEmitting = m_Settings.emit;

    auto* animator = static_cast<ParticleAnimator*>(gameObject->QueryComponentDerived(ClassIDs::ParticleAnimator));
    if (m_Settings.emit) {
        // A one-shot whose particles have all died would otherwise fire again here, and the
        // animator would never meet the empty array that triggers the destruction. As isEmitting
        // is true at this point, only the animator's seen state can hold the burst back.
        const bool spentOneShot = animator != nullptr && m_Settings.oneShot && m_Particles.empty() &&
                                  animator->WillAutoDestruct(m_Info);
        if (!spentOneShot)
            TimedEmit(deltaTime);
    }
    // Runs after emission, so new particles are aged in the same frame; InitParticleEnergy allows
    // for that. The collider then works on the moved particles.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, deltaTime);
    if (auto* collider = static_cast<WorldParticleCollider*>(
            gameObject->QueryComponentDerived(ClassIDs::WorldParticleCollider)))
        collider->UpdateCollisions(m_Particles, m_Info, deltaTime);
    // The renderer follows the particles: visibility and bounds before the
    // next draw.
    if (auto* renderer = static_cast<ParticleRenderer*>(gameObject->QueryComponentDerived(ClassIDs::ParticleRenderer)))
        renderer->QueueDeferredUpdate();
}

void ParticleEmitter::TimedEmit(float deltaTime)
{
    const ParticleEmitterSettings& s = m_Settings;
    uint32_t target;
    if (s.oneShot) {
        target = s.maxEmission > float(kMaxLegacyParticles) ? kMaxLegacyParticles
                                                            : static_cast<uint32_t>(s.maxEmission + 0.5f);
    } else {
        // Emission per second times the longest life is the most that can be alive at once. Adding
        // almost one before the cast rounds a fractional peak up: 10.25 becomes 11.
        const float peak = s.maxEmission * s.maxEnergy;
        target = peak > float(kMaxLegacyParticles) ? kMaxLegacyParticles + 1
                                                   : static_cast<uint32_t>(peak + 0.99999994f);
    }
    // Reserving here keeps the resize in Emit from reallocating, and the capacity later limits how
    // many particles may be added.
    if (m_Particles.capacity() < target)
        m_Particles.reserve(target);

    float rate = LegacyParticleRandom::Between(LegacyParticleRandom::EmitterRate(), s.minEmission, s.maxEmission);
    rate = std::min(rate, float(target));

    uint32_t count = 0;
    if (s.oneShot) {
        // The whole burst comes in one frame, and none follows while a particle of it is still
        // alive.
        count = m_Particles.empty() ? static_cast<uint32_t>(rate + 0.5f) : 0;
    } else {
        // The fraction is carried over, so low rates still emit. At 50 per second and a frame of
        // 1/64 s, the first frame reaches 0.78125 and emits none; the second reaches 1.5625, emits
        // one and keeps 0.5625.
        const float exact = rate * deltaTime + m_EmissionRemainder;
        count = exact > 0.0f ? static_cast<uint32_t>(exact) : 0;
        m_EmissionRemainder = exact - float(count);
    }
    // Applied after the remainder is stored, so particles that find no room are dropped and not
    // saved up for later frames.
    count = std::min<size_t>(count, m_Particles.capacity() - m_Particles.size());

    if (s.useWorldSpace) {
        // Must come before the new position is read, since the pair describes the emitter's
        // movement over this frame.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = TransformPosition();
    } else {
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f(0, 0, 0);
    }
    if (count >= 1)
        Emit(count, deltaTime, CalcInvDeltaTime(deltaTime));
}

void ParticleEmitter::Emit(uint32_t count, float deltaTime, float invDeltaTime)
{
    if (count == 0)
        return;
    // Before the first emission the stored previous position means nothing, and using it would
    // smear the particles along a path never travelled.
    if (m_FirstEmission) {
        ResetEmitterPosition();
        m_FirstEmission = false;
    }
    const size_t oldCount = m_Particles.size();
    // At the limit newCount equals oldCount and nothing is added; close to it, only the part that
    // fits is.
    const size_t newCount = std::min<size_t>(oldCount + count, kMaxLegacyParticles);
    if (newCount <= oldCount)
        return;
    m_Particles.resize(newCount);
    Vector3f velocity;
    Matrix33f rotation;
    ComputeEmissionFrame(invDeltaTime, velocity, rotation);
    // oldCount tells the derived class where the new slots begin.
    InitNewParticles(m_Particles, velocity, rotation, oldCount, deltaTime);
}

void ParticleEmitter::ComputeEmissionFrame(float invDeltaTime, Vector3f& velocity, Matrix33f& rotation)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const ParticleEmitterSettings& s = m_Settings;
    // Without a transform there are no axes to convert between, so the two velocities are simply
    // added.
    if (transform == nullptr) {
        rotation = EmitterIdentity();
        velocity = s.localVelocity + s.worldVelocity;
        return;
    }
    if (s.useWorldSpace) {
        // Read again because Emit can be reached without TimedEmit, which also updates it.
        m_EmitterPosition = transform->GetPosition();
        QuaternionToRotationMatrix(transform->GetRotation(), rotation);
        // Particles inherit a share of the emitter's own speed: a move of 0.5 in 0.25 s is 2 units
        // per second, and a scale of 0.5 passes on 1.
        velocity = rotation.MultiplyVector3(s.localVelocity) + s.worldVelocity +
                   (m_EmitterPosition - m_PreviousEmitterPosition) * invDeltaTime * s.emitterVelocityScale;
    } else {
        // Particles already live in the emitter's axes, so the rotation is the identity and the
        // world velocity is the one that is converted.
        rotation = EmitterIdentity();
        velocity = s.localVelocity + transform->InverseTransformDirection(s.worldVelocity);
    }
}

// Adds one particle with the caller's values, bypassing the random settings and InitNewParticles.
// At the particle limit the call does nothing.
void ParticleEmitter::EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                                   ColorRGBA32 color, float rotationDegrees, float angularVelocityDegrees)
{
    if (m_Particles.size() > kMaxLegacyParticles - 1)
        return;
    LegacyParticle particle{};
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.energy = energy;
    particle.startEnergy = energy;
    particle.color = color;
    particle.rotation = DegreesToRadians(rotationDegrees);
    particle.angularVelocity = DegreesToRadians(angularVelocityDegrees);
    m_Particles.push_back(particle);
    m_Info.bounds.Encapsulate(position);
    // The particle only ages while the emitter is listed, so it joins now if its game object is
    // active.
    SetInEmitterList(IsActiveInHierarchy());
}

// ---- Helpers of the concrete emitters ----

void ParticleEmitter::InitParticleEnergy(RandomGenerator& random, LegacyParticle& particle, float deltaTime) const
{
    particle.startEnergy =
        ClampEnergy(LegacyParticleRandom::Between(random, m_Settings.minEnergy, m_Settings.maxEnergy));
    // The animator subtracts deltaTime in the frame of birth. The extra keeps a particle with
    // startEnergy 0 alive with about 0.001 left, so it survives that first frame.
    particle.energy = particle.startEnergy + deltaTime + 0.001f;
}

void ParticleEmitter::InitParticlePosition(RandomGenerator& random, LegacyParticle& particle,
                                           const Vector3f& velocity, float deltaTime) const
{
    particle.position = m_PreviousEmitterPosition;
    // Two separate draws spread the particles: one gives each a different age within the frame,
    // the other a different place on the emitter's path. Without them a frame's particles would
    // start as one clump.
    const float advance = LegacyParticleRandom::Between(random, 0.0f, deltaTime);
    particle.position += velocity * advance;
    particle.position += (m_EmitterPosition - m_PreviousEmitterPosition) * random.NextParticleUnit();
}

Vector3f ParticleEmitter::RandomVelocity(RandomGenerator& random, const Matrix33f& rotation) const
{
    // A uniform height and a uniform angle give directions spread evenly over the sphere.
    const float z = LegacyParticleRandom::Between(random, -1.0f, 1.0f);
    const float angle = LegacyParticleRandom::Between(random, 0.0f, kEmitterTwoPi);
    // The cube root fills the volume evenly instead of crowding the centre: a draw of 0.125 gives
    // radius 0.5, and half the radius does hold an eighth of the volume.
    const float k = std::pow(random.NextParticleUnit(), kEmitterThird);
    // The radius of the circle at height z. The max keeps rounding from passing a negative number
    // to the root.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vector3f& extent = m_Settings.rndVelocity;
    // The unit sphere is stretched to an ellipsoid with rndVelocity as its half-axes, still in the
    // emitter's axes.
    const Vector3f local(ring * std::cos(angle) * k * extent.x, ring * std::sin(angle) * k * extent.y,
                         z * k * extent.z);
    return rotation.MultiplyVector3(local);
}

void ParticleEmitter::InitParticleLook(RandomGenerator& random, LegacyParticle& particle) const
{
    const ParticleEmitterSettings& s = m_Settings;
    // Draws only when the setting is on, so switching it shifts the later draws too.
    particle.rotation = s.rndRotation ? LegacyParticleRandom::Between(random, 0.0f, kEmitterTwoPi) : 0.0f;
    // Spin is set in degrees per second and held in radians, as the animator adds it to rotation
    // directly.
    const float spin = s.angularVelocity +
                       LegacyParticleRandom::Between(random, -s.rndAngularVelocity, s.rndAngularVelocity);
    particle.angularVelocity = DegreesToRadians(spin);
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = LegacyParticleRandom::Between(random, s.minSize, s.maxSize);
}

// ---- Registration ----

void DeclareParticleEmitterClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    // Registered with ProduceNothing, as the base class has no particle placement of its own; the
    // mesh emitter registers a real producer.
    Object::AddClassRecord(ClassIDs::ParticleEmitter, ClassIDs::Component, "ParticleEmitter",
                           sizeof(ParticleEmitter), &ProduceNothing, true);
}

void InitializeParticleEmitterClass()
{
    // The hook has to be removed again by the cleanup below, or the list would keep calling
    // ReseedAll.
    LegacyParticleRandom::AddLevelLoadedHook();
}

void CleanupParticleEmitterClass()
{
    LegacyParticleRandom::RemoveLevelLoadedHook();
}
