/*
 * Keeps a physics kit capsule in step with a stored radius, height, axis and centre. The stored
 * height includes the round caps while the kit's does not, so sizes go through one conversion that
 * also applies the lossy scale. The kit capsule lies along Y, so poses add a rotation for the
 * chosen axis on top of the transform's. Setters only store until a shape exists; after that, size
 * changes reach the shape, mass and skeleton, and centre changes go through the transform path.
 */
#include "Runtime/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/NxActor.h"
#include "Platform/PhysicsKit/NxCapsuleShape.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kCapsuleSizeMetaFlags = 0x800;
constexpr int32_t kCapsuleCenterChangedMask = static_cast<int32_t>(0x80000003u);
// The marker alone, without the position and rotation bits: it asks for a new pose when the
// transform itself has not moved.
constexpr int32_t kCapsuleOwnMarkerMask = static_cast<int32_t>(0x80000000u);
// Keeps radius and height above zero when a scale or a stored size is zero.
constexpr float kCapsuleMinimumSize = 0.00001f;

// The kit capsule lies along its Y axis; these turn it onto local X, Z, and
// (a half turn about X) Y.
constexpr Quaternionf kOntoX(0.0f, 0.0f, 0.70710677f, 0.70710677f);
// A quarter turn about X, which takes Y to Z.
constexpr Quaternionf kOntoZ(0.70710677f, 0.0f, 0.0f, 0.70710677f);
// A half turn takes Y to -Y, and a capsule looks the same either way up. The last component is the
// cosine of 90 degrees in single precision, hence not quite zero.
constexpr Quaternionf kOntoY(1.0f, 0.0f, 0.0f, -4.371139e-08f);

// Point 0 the bottom tip, 1-4 the bottom ring, 5-8 the top ring, 9 the top tip.
constexpr uint32_t kCapsuleSkeletonTriangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2,
                                                  2, 6, 7, 2, 7, 3, 3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1,
                                                  9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};

}  // namespace

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID CapsuleCollider::GetClassID() const { return ClassIDs::CapsuleCollider; }

// Loading changes the fields behind the shape's back, so a live shape is given all of them again
// before the base class wakes up. The axis has no setter here, which is why it needs its own call.
void CapsuleCollider::OnAwake(int32_t mode)
{
    if (m_Shape != nullptr) {
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        // Picks up a changed axis.
        OnTransformChanged(kCapsuleOwnMarkerMask);
    }
    Collider::OnAwake(mode);
}

// ---- Serialization ----

template <class TransferT>
void CapsuleCollider::TransferFields(TransferT& transfer)
{
    // Padding comes first because the Collider fields may end off a 4-byte boundary; the fields
    // below are then read and written in this fixed order.
    transfer.AlignTo4();
    transfer.Transfer(m_Radius, "m_Radius", kCapsuleSizeMetaFlags);
    transfer.Transfer(m_Height, "m_Height", kCapsuleSizeMetaFlags);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

void CapsuleCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider::TransferWrite(transfer);
    TransferFields(transfer);
}

void CapsuleCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Collider::TransferRead(transfer);
    TransferFields(transfer);
}

// No field of the capsule itself refers to an object, so the base class does all the remapping.
void CapsuleCollider::TransferReferences(ReferenceRemapTransfer& transfer) { Collider::TransferReferences(transfer); }

void CapsuleCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Defaults ----

void CapsuleCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    // The Y axis; 0 is X and 2 is Z.
    m_Direction = 1;
    m_Center = Vector3f();
}

void CapsuleCollider::ScriptReset()
{
    Collider::ScriptReset();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds)) {
        // The wider of the two horizontal extents, so that the capsule spans the bounds on both
        // axes. Extents of (1, 2, 0.5) give a radius of 1 and a height of 4.
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
    } else {
        SetRadius(0.5f);
        SetHeight(1.0f);
        SetCenter(Vector3f());
    }
}

// ---- Geometry ----

void CapsuleCollider::GetScaledRadiusAndHeight(float& radius, float& height) const
{
    // Radius 0.5 and height 2 at scale (1, 3, 2) give a radius of 0.5 * 2 = 1 and a full height of
    // 6, which leaves 6 - 2 * 1 = 4 between the cap centres. Absolute values make a mirrored scale
    // count like a plain one.
    const Vector3f scale = GetLossyScale();
    radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    height = std::max(std::fabs(m_Height * scale.y), kCapsuleMinimumSize);
    // Takes off both caps. A capsule no taller than its diameter would come out at zero or below,
    // so it is held at the minimum and is nearly a sphere: height 1 and radius 0.5 at unit scale
    // end here.
    height = std::max(height - 2.0f * radius, kCapsuleMinimumSize);
    radius = std::max(radius, kCapsuleMinimumSize);
}

Quaternionf CapsuleCollider::GetDirectionRotation() const
{
    // Values other than 0 and 2 count as Y, so an unexpected number still gives a valid rotation.
    return m_Direction == 0 ? kOntoX : m_Direction == 2 ? kOntoZ : kOntoY;
}

Matrix4x4f CapsuleCollider::GetWorldMatrix() const
{
    // The matrix holds no scale, since the radius and height used with it are already scaled. The
    // axis rotation is on the right, so it is applied before the transform's rotation. Without a
    // transform, local space stands in for the world.
    GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    Matrix4x4f world;
    if (transform == nullptr)
        world.ComposeTR(m_Center, GetDirectionRotation());
    else
        world.ComposeTR(transform->TransformPoint(m_Center), transform->GetRotation() * GetDirectionRotation());
    return world;
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    float scaledRadius, scaledHeight;
    GetScaledRadiusAndHeight(scaledRadius, scaledHeight);
    // isCapsule() can be used unchecked because BuildShape attaches a capsule description.
    m_Shape->isCapsule()->setRadius(scaledRadius);
    RefreshBodyMass();
    RefreshCCDSkeleton();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    float scaledRadius, scaledHeight;
    GetScaledRadiusAndHeight(scaledRadius, scaledHeight);
    // The shape takes the distance between the cap centres, not the stored full height.
    m_Shape->isCapsule()->setHeight(scaledHeight);
    RefreshBodyMass();
    RefreshCCDSkeleton();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // Only the pose depends on the centre, so the mass and skeleton are not refreshed directly
    // here.
    if (m_Shape != nullptr)
        OnTransformChanged(kCapsuleCenterChangedMask);
}

AABB CapsuleCollider::GetWorldBounds() const
{
    // The computation below describes a live shape; without one the base class answers.
    if (m_Shape == nullptr)
        return Collider::GetWorldBounds();
    const Matrix4x4f world = GetWorldMatrix();
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    // Boxes the two cap centres, then grows the box by the radius on each axis, which fits at any
    // tilt. An upright capsule of radius 0.5 with 1 between the centres spans extents of (0, 0.5,
    // 0) first and (0.5, 1, 0.5) in the end.
    AABB bounds(world.MultiplyPoint3(Vector3f(0.0f, height * 0.5f, 0.0f)), Vector3f());
    bounds.Encapsulate(world.MultiplyPoint3(Vector3f(0.0f, -height * 0.5f, 0.0f)));
    bounds.m_Extent = bounds.m_Extent + Vector3f(radius, radius, radius);
    return bounds;
}

// ---- Shape ----

void CapsuleCollider::BuildShape(Rigidbody* ignore)
{
    // The old shape goes before the new one is attached, so a rebuild never leaves two.
    ReleaseShape();
    NxCapsuleShapeDesc desc;
    GetScaledRadiusAndHeight(desc.radius, desc.height);
    AttachShape(desc, true, ignore);
}

void CapsuleCollider::ApplyScale()
{
    if (m_Shape == nullptr)
        return;
    float radius, height;
    // Radius and height are set together because the distance between the caps depends on both: a
    // wider capsule of the same full height has a shorter middle.
    GetScaledRadiusAndHeight(radius, height);
    NxCapsuleShape* capsule = m_Shape->isCapsule();
    capsule->setRadius(radius);
    capsule->setHeight(height);
    RefreshCCDSkeleton();
}

bool CapsuleCollider::ComputeLocalPose(const Transform&, const Transform& body, Matrix4x4f& result) const
{
    // The collider's transform parameter goes unused, as GetWorldMatrix finds the transform
    // through the game object.
    return ComputeRelativePose(body, GetWorldMatrix(), result);
}

void CapsuleCollider::OnTransformChanged(int32_t mask)
{
    OnTransformChangedBase(mask);
    FollowTransformChange(mask);
}

// Needs a live shape and a game object with a transform, as neither is checked. The pose is the
// one GetWorldMatrix composes, so a change to either must be made in both.
void CapsuleCollider::SetStaticPose()
{
    const Transform& transform = *GetGameObject().GetTransform();
    NxActor& actor = m_Shape->getActor();
    actor.setGlobalPosition(ToNx(transform.TransformPoint(m_Center)));
    actor.setGlobalOrientationQuat(ToNx(transform.GetRotation() * GetDirectionRotation()));
}

NxCCDSkeleton* CapsuleCollider::MakeCCDSkeleton(float scale)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // Without an SDK there is nothing to create the skeleton with, so the caller gets null.
    if (sdk == nullptr)
        return nullptr;
    float radius, height;
    GetScaledRadiusAndHeight(radius, height);
    const float r = radius * scale;
    const float h = height * scale;
    const NxVec3 points[10] = {{0, -r - h, 0}, {-r, -h, 0}, {0, -h, -r}, {r, -h, 0}, {0, -h, r},
                               {-r, h, 0},     {0, h, -r},  {r, h, 0},   {0, h, r},  {0, r + h, 0}};
    NxSimpleTriangleMesh mesh;
    mesh.numVertices = 10;
    // Four triangles at each tip and eight around the side; the index table relies on the order of
    // the points.
    mesh.numTriangles = 16;
    mesh.points = points;
    mesh.triangles = kCapsuleSkeletonTriangles;
    return sdk->createCCDSkeleton(mesh);
}

// ---- Class ----

void DeclareCapsuleColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::CapsuleCollider, ClassIDs::Collider, "CapsuleCollider", sizeof(CapsuleCollider),
                           &ProduceObject<CapsuleCollider>, false, ComponentCallbackTraitsOf<CapsuleCollider>());
}
