/*
 * Bounces particles off the physics scene after they have moved: UpdateCollisions rebuilds each
 * particle's last step, casts a ray along it and, on a hit, reflects, lifts and drains the
 * particle, then removes it if it is spent. Ray casts run in world space, so local particles are
 * converted on the way in and back on the way out. With messages on, each hit can run handlers
 * that change the particle array or destroy objects, so state is fetched again after every send.
 */
#include "Runtime/geometry/legacyparticles/WorldParticleCollider.h"

#include <cmath>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/IRaycast.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr float kColliderMinStep = 0.00001f;
constexpr float kColliderLift = 0.51f;  // share of the size a bounced particle is lifted off the surface

// The normal must have unit length. With v = (1, -1, 0) and normal (0, 1, 0) the dot product is
// -1, which gives (1, 1, 0).
Vector3f ReflectOffSurface(const Vector3f& v, const Vector3f& normal)
{
    return v - normal * (2.0f * Dot(v, normal));
}

// Rᵀ × v for the rotation held in the matrix's upper 3×3.
Vector3f InverseRotateNoScale(const Matrix4x4f& m, const Vector3f& v)
{
    // The transpose undoes the matrix only while its columns are orthonormal, which is why
    // UpdateCollisions takes the matrix without scale.
    return Vector3f(Dot(m.GetColumn3(0), v), Dot(m.GetColumn3(1), v), Dot(m.GetColumn3(2), v));
}

}  // namespace

WorldParticleCollider::WorldParticleCollider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID WorldParticleCollider::GetClassID() const
{
    return ClassIDs::WorldParticleCollider;
}

void WorldParticleCollider::Reset()
{
    Component::Reset();
    m_Settings = WorldParticleColliderSettings();
}

template <class TransferT>
void WorldParticleCollider::TransferFields(TransferT& transfer)
{
    // The call order is the saved layout, shared by writing, reading and the type tree. The
    // alignment pads the lone bool so that the next float starts on a four-byte boundary.
    transfer.Transfer(m_Settings.bounceFactor, "m_BounceFactor");
    transfer.Transfer(m_Settings.collisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(m_Settings.collidesWith, "m_CollidesWith");
    transfer.Transfer(m_Settings.sendCollisionMessage, "m_SendCollisionMessage");
    transfer.AlignTo4();
    transfer.Transfer(m_Settings.minKillVelocity, "m_MinKillVelocity");
}

void WorldParticleCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void WorldParticleCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void WorldParticleCollider::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // The settings hold no object references, so only the base has any to remap.
    Component::TransferReferences(transfer);
}

void WorldParticleCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void WorldParticleCollider::UpdateCollisions(LegacyParticleArray& particles, ParticleEmitterInfo& info,
                                             float deltaTime)
{
    IRaycast* raycast = RaycastInterface();
    if (raycast == nullptr)
        return;
    // Squared once so that speeds compare without a square root: a limit of 2 becomes 4, and a
    // speed of 1.5 (2.25) falls below it. At the default 0 no particle dies for being slow.
    const float killSquared = m_Settings.minKillVelocity * m_Settings.minKillVelocity;
    const bool worldSpace = info.useWorldSpace;
    Matrix4x4f localToWorld;
    localToWorld.MakeIdentity();
    if (!worldSpace) {
        GameObject* gameObject = GetGameObjectPtr();
        if (Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr)
            localToWorld = transform->GetLocalToWorldMatrixNoScale();
    }
    const uint32_t mask = m_Settings.collidesWith.m_Bits;

    // The array's own size throughout: a message handler may emit or clear.
    for (size_t i = 0; i < particles.size();) {
        LegacyParticle& p = particles[i];
        Vector3f step = p.velocity * deltaTime;
        Vector3f origin = p.position - step;
        if (!worldSpace) {
            step = localToWorld.MultiplyVector3(step);
            // The step must already be in world space here, because it is subtracted from a world
            // position.
            origin = localToWorld.MultiplyPoint3(p.position) - step;
        }
        const float length = Magnitude(step);
        // Written as a negation so that a NaN length is skipped too; it also keeps the division
        // below away from zero.
        if (!(length >= kColliderMinStep)) {
            ++i;
            continue;
        }
        RaycastServiceHit hit;
        // The ray reaches half the particle's size past its present position, so the particle's
        // edge collides and not just its centre.
        if (!raycast->Raycast(Ray(origin, step * (1.0f / length)), p.size * 0.5f + length, mask, hit)) {
            ++i;
            continue;
        }
        // Slightly more than half the size: a particle of size 1 ends with its centre 0.51 from
        // the surface, clear of it by 0.01.
        const Vector3f lifted = hit.point + hit.normal * (p.size * kColliderLift);
        if (worldSpace) {
            p.velocity = ReflectOffSurface(p.velocity * m_Settings.bounceFactor, hit.normal);
            p.position = lifted;
        } else {
            const Vector3f w =
                ReflectOffSurface(localToWorld.MultiplyVector3(p.velocity) * m_Settings.bounceFactor, hit.normal);
            p.position = InverseRotateNoScale(localToWorld, lifted - localToWorld.GetPosition());
            p.velocity = InverseRotateNoScale(localToWorld, w);
        }
        // The bounce is stored before this call, since a handler may resize the array and leave p
        // dangling. If the game object is gone or the index has run out, the remaining particles
        // are left for this frame.
        if (m_Settings.sendCollisionMessage && (!SendCollisionMessages(hit.colliderInstanceID) || i >= particles.size()))
            return;
        LegacyParticle& q = particles[i];
        q.energy -= m_Settings.collisionEnergyLoss;
        if (!(q.energy > 0.0f) || SqrMagnitude(q.velocity) < killSquared) {
            // The last particle fills the gap, so order is not kept, and i stays put so that the
            // moved one is tested next.
            q = particles.back();
            particles.pop_back();
            continue;
        }
        // The lift may have carried the particle outside the emitter's box.
        info.bounds.Encapsulate(q.position);
        ++i;
    }
}

bool WorldParticleCollider::SendCollisionMessages(int32_t hitColliderInstanceID)
{
    GameObject* self = GetGameObjectPtr();
    auto* hitCollider = dynamic_cast<Component*>(Object::FindInstanceID(hitColliderInstanceID));
    GameObject* other = hitCollider != nullptr ? hitCollider->GetGameObjectPtr() : nullptr;
    if (self == nullptr)
        return false;
    // Without a game object on the other side there is nobody to notify, but the bounce still
    // stands, so the caller goes on.
    if (other == nullptr)
        return true;
    MessagePayload toSelf = MessagePayload::FromObject(ClassIDs::GameObject, other);
    self->SendInternalMessage(kOnParticleCollision, toSelf);
    // The handler may have destroyed either game object.
    self = GetGameObjectPtr();
    if (self == nullptr)
        return false;
    // Looked up by ID again, because the earlier pointer may no longer be valid.
    hitCollider = dynamic_cast<Component*>(Object::FindInstanceID(hitColliderInstanceID));
    other = hitCollider != nullptr ? hitCollider->GetGameObjectPtr() : nullptr;
    if (other == nullptr)
        return true;
    MessagePayload toOther = MessagePayload::FromObject(ClassIDs::GameObject, self);
    other->SendInternalMessage(kOnParticleCollision, toOther);
    return GetGameObjectPtr() != nullptr;
}

void DeclareWorldParticleColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::WorldParticleCollider, ClassIDs::Component, "WorldParticleCollider",
                           sizeof(WorldParticleCollider), &ProduceObject<WorldParticleCollider>, false,
                           ComponentCallbackTraitsOf<WorldParticleCollider>());
}
