/*
 * Keeps a physics kit box in step with a stored size and centre. The two travel separately: the
 * size, multiplied by the lossy scale, becomes the shape's half extents, while the centre only
 * affects its pose. Without a live shape the setters just store, and BuildShape picks the values
 * up later. With one, they push the change on to the shape and to what is derived from it, the
 * body's mass and the CCD skeleton.
 */
#include "Runtime/physics/BoxCollider.h"

#include <cmath>
#include <type_traits>

#include "Platform/PhysicsKit/NxBoxShape.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"

namespace {

constexpr int32_t kBoxTypeVersion = 2;
constexpr int32_t kBoxSizeMetaFlags = 0x800;
// Position, rotation and the collider's own marker.
constexpr int32_t kBoxCenterChangedMask = static_cast<int32_t>(0x80000003u);

// Corner i: +x for i < 4, +y with bit 1, +z with bit 0.
constexpr uint32_t kBoxSkeletonTriangles[] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                              4, 6, 7, 4, 7, 5, 1, 0, 4, 1, 4, 5, 2, 6, 4, 2, 4, 0};

}  // namespace

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID BoxCollider::GetClassID() const { return ClassIDs::BoxCollider; }

// Loading writes the fields directly, so a shape that already exists would keep its old size and
// pose unless the setters ran again with the stored values.
void BoxCollider::OnAwake(int32_t mode)
{
    if (m_Shape != nullptr) {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Collider::OnAwake(mode);
}

// ---- Serialization ----

template <class TransferT>
void BoxCollider::TransferFields(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kBoxTypeVersion);
    // The Collider fields may end off a 4-byte boundary, so the padding comes before the vectors.
    transfer.AlignTo4();
    transfer.Transfer(m_Size, "m_Size", kBoxSizeMetaFlags);
    transfer.Transfer(m_Center, "m_Center");
}

void BoxCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider::TransferWrite(transfer);
    TransferFields(transfer);
}

void BoxCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Collider::TransferRead(transfer);
    TransferFields(transfer);
}

// The box's own fields are plain vectors with no object references, so the base class has all
// there is to remap.
void BoxCollider::TransferReferences(ReferenceRemapTransfer& transfer) { Collider::TransferReferences(transfer); }

void BoxCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Defaults ----

void BoxCollider::Reset()
{
    Collider::Reset();
    m_Center = Vector3f();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
}

// Goes through the setters, unlike Reset, so that a live shape follows at once.
void BoxCollider::ScriptReset()
{
    Collider::ScriptReset();
    GameObject* gameObject = GetGameObjectPtr();
    AABB bounds;
    if (gameObject != nullptr && GetRendererLocalBounds(*gameObject, bounds)) {
        // The extent is half the bounds: (1, 2, 3) gives a size of (2, 4, 6).
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
    } else {
        SetSize(Vector3f(1.0f, 1.0f, 1.0f));
        SetCenter(Vector3f());
    }
}

// ---- Geometry ----

Vector3f BoxCollider::GetScaledHalfExtents() const
{
    // The absolute value keeps the extents from going negative under a mirrored scale: a size of 2
    // at scale -3 gives |2 * -3 * 0.5| = 3.
    const Vector3f scale = GetLossyScale();
    return Vector3f(std::fabs(m_Size.x * scale.x * 0.5f), std::fabs(m_Size.y * scale.y * 0.5f),
                    std::fabs(m_Size.z * scale.z * 0.5f));
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    // isBox() can be used unchecked because BuildShape attaches a box description.
    m_Shape->isBox()->setDimensions(ToNx(GetScaledHalfExtents()));
    // A new volume can change the body's mass distribution, and the skeleton was made from the old
    // corners, so both follow the resize.
    RefreshBodyMass();
    RefreshCCDSkeleton();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // The centre is part of the pose, so the change is reported as if the transform had moved, and
    // the usual path poses the shape again.
    if (m_Shape != nullptr)
        OnTransformChanged(kBoxCenterChangedMask);
}

// ---- Shape ----

void BoxCollider::BuildShape(Rigidbody* ignore)
{
    // Drops the current shape first, so that a rebuild replaces it instead of adding a second one.
    ReleaseShape();
    NxBoxShapeDesc desc;
    desc.dimensions = ToNx(GetScaledHalfExtents());
    AttachShape(desc, true, ignore);
}

void BoxCollider::ApplyScale()
{
    // A change of scale leaves m_Size as it is; only the half extents derived from it change. The
    // body's mass is not refreshed here, in contrast to SetSize.
    if (m_Shape == nullptr)
        return;
    m_Shape->isBox()->setDimensions(ToNx(GetScaledHalfExtents()));
    RefreshCCDSkeleton();
}

bool BoxCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseWithCenter(collider, body, m_Center, result);
}

void BoxCollider::OnTransformChanged(int32_t mask)
{
    OnTransformChangedBase(mask);
    FollowTransformChange(mask);
}

void BoxCollider::SetStaticPose() { SetStaticPoseWithCenter(m_Center); }

// Returns null without an SDK. The corner order must match the index table: corner 5 is not below
// 4, has bit 1 clear and bit 0 set, so it lies at (-x, -y, +z).
NxCCDSkeleton* BoxCollider::MakeCCDSkeleton(float scale)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    const Vector3f half = GetScaledHalfExtents() * scale;
    NxVec3 points[8];
    for (int i = 0; i < 8; ++i)
        points[i] = NxVec3(i < 4 ? half.x : -half.x, (i & 2) != 0 ? half.y : -half.y, (i & 1) != 0 ? half.z : -half.z);
    NxSimpleTriangleMesh mesh;
    mesh.numVertices = 8;
    mesh.numTriangles = 12;
    mesh.points = points;
    mesh.triangles = kBoxSkeletonTriangles;
    return sdk->createCCDSkeleton(mesh);
}

// ---- Class ----

void DeclareBoxColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::BoxCollider, ClassIDs::Collider, "BoxCollider", sizeof(BoxCollider),
                           &ProduceObject<BoxCollider>, false, ComponentCallbackTraitsOf<BoxCollider>());
}
