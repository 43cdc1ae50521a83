/*
 * Keeps a sphere shape of the physics kit in step with a serialized radius and centre and with the
 * transform's scale. The fields hold unscaled local values; the scaled radius is worked out afresh
 * whenever the shape, its bounds or its CCD skeleton needs it. Setters store the field first and
 * touch the kit only while a shape exists, so a collider without one picks the values up when its
 * shape is built. Attaching, posing and mass updates go through the Collider base.
 */
#include "Runtime/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxSphereShape.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kSphereTypeVersion = 2;
constexpr int32_t kSphereSizeMetaFlags = 0x800;
// Position, rotation and the collider's own marker.
constexpr int32_t kSphereCenterChangedMask = static_cast<int32_t>(0x80000003u);
constexpr float kSphereMinimumRadius = 0.00001f;

// Point 0 the bottom, 1-4 the ring (-x, -z, +x, +z), 5 the top.
constexpr uint32_t kSphereSkeletonTriangles[] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,
                                                 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};

}  // namespace

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID SphereCollider::GetClassID() const { return ClassIDs::SphereCollider; }

void SphereCollider::OnAwake(int32_t mode)
{
    // Reading serialized data changes only the fields, so a shape that already exists is brought
    // up to date here, before the base class handles the awake.
    if (m_Shape != nullptr) {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Collider::OnAwake(mode);
}

// ---- Serialization ----

template <class TransferT>
void SphereCollider::TransferFields(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kSphereTypeVersion);
    // Reading, writing and the type tree share this one function, so the field order here is the
    // data layout and must stay the same for all three.
    transfer.AlignTo4();
    transfer.Transfer(m_Radius, "m_Radius", kSphereSizeMetaFlags);
    transfer.Transfer(m_Center, "m_Center");
}

void SphereCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider::TransferWrite(transfer);
    TransferFields(transfer);
}

void SphereCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Collider::TransferRead(transfer);
    TransferFields(transfer);
}

// The radius and centre refer to no objects, so only the base fields take part.
void SphereCollider::TransferReferences(ReferenceRemapTransfer& transfer) { Collider::TransferReferences(transfer); }

void SphereCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Defaults ----

void SphereCollider::Reset()
{
    Collider::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f();
}

void SphereCollider::ScriptReset()
{
    Collider::ScriptReset();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds)) {
        // Extents are half sizes in local space, so the largest one serves as the radius: (1, 2,
        // 0.5) gives 2. That reaches the box's farthest faces but not its corners. Scale is left
        // out because GetScaledRadius applies it later.
        SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
        SetCenter(bounds.m_Center);
    } else {
        SetRadius(0.5f);
        SetCenter(Vector3f());
    }
}

// ---- Geometry ----

float SphereCollider::GetScaledRadius() const
{
    const Vector3f scale = GetLossyScale();
    // A sphere can't stretch per axis, so the largest absolute scale wins: radius 0.5 under scale
    // (1, -3, 2) becomes 1.5. The fabs calls keep mirrored scales and negative radii positive, and
    // the lower bound keeps a zero scale from giving the kit a radius of 0.
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::max(std::fabs(m_Radius * largest), kSphereMinimumRadius);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->isSphere()->setRadius(GetScaledRadius());
    // The shape must have its new radius before these two calls, as body mass properties and the
    // skeleton both depend on its size.
    RefreshBodyMass();
    RefreshCCDSkeleton();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // A moved centre shifts the shape relative to its transform, so it takes the same path as a
    // transform change; the mask's top bit marks it as coming from the collider itself.
    if (m_Shape != nullptr)
        OnTransformChanged(kSphereCenterChangedMask);
}

AABB SphereCollider::GetWorldBounds() const
{
    if (m_Shape == nullptr)
        return Collider::GetWorldBounds();
    const float radius = GetScaledRadius();
    // The centre goes through the full transform, while the half size is the scaled radius on each
    // axis, since rotation doesn't alter a sphere's box.
    return AABB(GetGameObject().GetTransform()->TransformPoint(m_Center), Vector3f(radius, radius, radius));
}

// ---- Shape ----

void SphereCollider::BuildShape(Rigidbody* ignore)
{
    // The old shape goes first, so a rebuild never leaves two shapes for one collider.
    ReleaseShape();
    NxSphereShapeDesc desc;
    desc.radius = GetScaledRadius();
    AttachShape(desc, true, ignore);
}

void SphereCollider::ApplyScale()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->isSphere()->setRadius(GetScaledRadius());
    RefreshCCDSkeleton();
}

bool SphereCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseWithCenter(collider, body, m_Center, result);
}

void SphereCollider::OnTransformChanged(int32_t mask)
{
    OnTransformChangedBase(mask);
    FollowTransformChange(mask);
}

void SphereCollider::SetStaticPose() { SetStaticPoseWithCenter(m_Center); }

NxCCDSkeleton* SphereCollider::MakeCCDSkeleton(float scale)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    // The skeleton is an octahedron whose six corners lie d from the centre: a scaled radius of 2
    // and a scale of 0.5 give d = 1. Its flat faces lie further in, at about 0.58 d. The corner
    // order must match the indices in kSphereSkeletonTriangles, whose 24 entries make the 8
    // triangles.
    const float d = GetScaledRadius() * scale;
    const NxVec3 points[6] = {{0, -d, 0}, {-d, 0, 0}, {0, 0, -d}, {d, 0, 0}, {0, 0, d}, {0, d, 0}};
    NxSimpleTriangleMesh mesh;
    mesh.numVertices = 6;
    mesh.numTriangles = 8;
    mesh.points = points;
    mesh.triangles = kSphereSkeletonTriangles;
    return sdk->createCCDSkeleton(mesh);
}

// ---- Class ----

void DeclareSphereColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::SphereCollider, ClassIDs::Collider, "SphereCollider", sizeof(SphereCollider),
                           &ProduceObject<SphereCollider>, false, ComponentCallbackTraitsOf<SphereCollider>());
}
