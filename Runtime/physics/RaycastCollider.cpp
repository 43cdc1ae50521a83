/*
 * Models a collider as a thin swept capsule along a line and keeps that kit shape in step with the
 * length, the centre, the trigger flag and the transform. The stored fields are in the collider's
 * own space; GetScaledHeight and GetWorldMatrix turn them into the kit's height and pose, and both
 * building and updating the shape rest on these two. Changes to a live shape go through ApplyScale
 * for the height and OnTransformChanged for the pose, while a radius change needs a full rebuild.
 * Without a shape the setters just store their values for the next build.
 */
#include "Runtime/physics/RaycastCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scene/TransformTypes.h"

namespace {

constexpr int32_t kRaycastCenterMetaFlags = 0x800 | 0x200000;
constexpr int32_t kRaycastLengthMetaFlags = 0x800;
constexpr int32_t kRaycastCenterChangedMask = 3;
constexpr float kRaycastMinimumSize = 0.00001f;
constexpr float kRaycastSolidRadius = 0.00001f;
constexpr float kRaycastTriggerRadius = 0.05f;

// A half turn about x: the kit capsule's y axis onto the transform's −y.
constexpr Quaternionf kDownward(1.0f, 0.0f, 0.0f, -4.371139e-08f);

}  // namespace

RaycastCollider::RaycastCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID RaycastCollider::GetClassID() const { return ClassIDs::RaycastCollider; }

void RaycastCollider::OnAwake(int32_t mode)
{
    // Reading data writes the fields directly and leaves a live shape as it was, so the values are
    // sent through their own setters to reach it.
    if (m_Shape != nullptr) {
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Collider::OnAwake(mode);
}

// ---- Serialization ----

template <class TransferT>
void RaycastCollider::TransferFields(TransferT& transfer)
{
    // Pads after the base class's fields, so that the floats start on a four-byte boundary. Write,
    // read and type tree share this function, which keeps their layouts the same.
    transfer.AlignTo4();
    transfer.Transfer(m_Center, "m_Center", kRaycastCenterMetaFlags);
    transfer.Transfer(m_Length, "m_Length", kRaycastLengthMetaFlags);
}

void RaycastCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider::TransferWrite(transfer);
    TransferFields(transfer);
}

void RaycastCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Collider::TransferRead(transfer);
    TransferFields(transfer);
}

// The length and centre hold no object references, so the base class's are all there are.
void RaycastCollider::TransferReferences(ReferenceRemapTransfer& transfer) { Collider::TransferReferences(transfer); }

void RaycastCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Defaults ----

void RaycastCollider::Reset()
{
    Collider::Reset();
    m_Length = 1.0f;
    m_Center = Vector3f();
}

void RaycastCollider::ScriptReset()
{
    Collider::ScriptReset();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds)) {
        // The length is set before the centre, because SetCenter poses the shape from a middle
        // point that depends on m_Length.
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
    } else {
        SetLength(1.0f);
        SetCenter(Vector3f());
    }
}

// ---- Geometry ----

float RaycastCollider::GetScaledHeight() const
{
    // The absolute value copes with mirrored transforms and the floor with a zero length or scale:
    // length 2 at scale −3 gives 6, length 0 gives 0.00001.
    return std::max(std::fabs(m_Length * GetLossyScale().y), kRaycastMinimumSize);
}

float RaycastCollider::GetKitRadius() const { return GetIsTrigger() ? kRaycastTriggerRadius : kRaycastSolidRadius; }

Matrix4x4f RaycastCollider::GetWorldMatrix() const
{
    // The kit places a capsule by its middle, whereas m_Center is the top of the segment. With
    // centre (0, 1, 0) and length 2 the middle is the origin and the segment runs from y = 1 down
    // to y = −1.
    const Vector3f middle(m_Center.x, m_Center.y - m_Length * 0.5f, m_Center.z);
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    Matrix4x4f world;
    // The matrix holds translation and rotation but no scale; the scaled height reaches the shape
    // through GetScaledHeight instead.
    if (transform == nullptr)
        world.ComposeTR(middle, kDownward);
    else
        world.ComposeTR(transform->TransformPoint(middle), transform->GetRotation() * kDownward);
    return world;
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    if (m_Shape != nullptr)
        ApplyScale();
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        OnTransformChanged(kRaycastCenterChangedMask);
}

void RaycastCollider::SetIsTrigger(bool value)
{
    // The base must store the flag first, since GetKitRadius reads it back to find the radius now
    // wanted.
    Collider::SetIsTrigger(value);
    if (m_Shape != nullptr && m_Shape->isCapsule()->getRadius() != GetKitRadius())
        RebuildShape();
}

// ---- Shape ----

void RaycastCollider::BuildShape(Rigidbody* ignore)
{
    ReleaseShape();
    NxCapsuleShapeDesc desc;
    desc.radius = GetKitRadius();
    desc.height = GetScaledHeight();
    desc.flags = NxSweptShape;
    AttachShape(desc, true, ignore);
}

void RaycastCollider::ApplyScale()
{
    if (m_Shape != nullptr)
        m_Shape->isCapsule()->setHeight(GetScaledHeight());
}

bool RaycastCollider::ComputeLocalPose(const Transform&, const Transform& body, Matrix4x4f& result) const
{
    // The collider's transform goes unused because GetWorldMatrix looks it up itself. A false
    // result tells the caller to keep the old pose.
    return ComputeRelativePose(body, GetWorldMatrix(), result);
}

void RaycastCollider::OnTransformChanged(int32_t mask)
{
    OnTransformChangedBase(mask);
    if (m_Shape == nullptr)
        return;
    // On a body the shape moves relative to the body's actor; otherwise the shape's own actor is
    // moved in the world.
    if (Rigidbody* body = GetAttachedRigidbody()) {
        Matrix4x4f pose;
        if (ComputeLocalPose(*GetGameObject().GetTransform(), *body->GetGameObject().GetTransform(), pose))
            m_Shape->setLocalPose(ToNxPose(pose));
    } else {
        SetStaticPose();
    }
    if ((static_cast<uint32_t>(mask) & kScaleChanged) != 0)
        ApplyScale();
}

void RaycastCollider::SetStaticPose()
{
    // Needs a live shape, as m_Shape is used unchecked.
    m_Shape->getActor().setGlobalPose(ToNxPose(GetWorldMatrix()));
}

// ---- Class ----

void DeclareRaycastColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::RaycastCollider, ClassIDs::Collider, "RaycastCollider", sizeof(RaycastCollider),
                           &ProduceObject<RaycastCollider>, false, ComponentCallbackTraitsOf<RaycastCollider>());
}
