/*
 * Builds, re-attaches and frees the kit shape of a mesh collider. BuildShape drops the old shape,
 * resolves m_Mesh, gets a kit mesh from AcquireKitMesh and puts a shape around it through
 * AttachAround; RebuildShape skips the first steps and reuses the live shape's kit mesh.
 * m_KitMeshShared, set on acquisition, decides at release whether the kit mesh is freed here or
 * left to the Mesh, so it must not change while a shape lives. Deletion of the mesh comes back
 * through the message handler to OnMeshDeleted.
 */
#include "Runtime/physics/MeshCollider.h"

#include <type_traits>

#include "Platform/PhysicsKit/NxConvexShape.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxShapeDesc.h"
#include "Platform/PhysicsKit/NxTriangleMeshShape.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/MeshCooking.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kMeshColliderTypeVersion = 2;

// The kit mesh is not stored in the collider: the shape is the only record of it, so callers ask
// here before they release the shape.
void* KitMeshOf(NxShape& shape)
{
    if (NxConvexShape* convex = shape.isConvexMesh())
        return &convex->getConvexMesh();
    if (NxTriangleMeshShape* triangles = shape.isTriangleMesh())
        return &triangles->getTriangleMesh();
    return nullptr;
}

uint32_t MeshFlagsOf(NxShape& shape)
{
    if (NxConvexShape* convex = shape.isConvexMesh())
        return convex->getMeshFlags();
    if (NxTriangleMeshShape* triangles = shape.isTriangleMesh())
        return triangles->getMeshFlags();
    return 0;
}

// The pointer carries no type, so convex must tell what it really points to; a wrong value casts
// to the wrong class. Without an SDK, or for null, nothing is released.
void ReleaseKitMesh(void* kitMesh, bool convex)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr || kitMesh == nullptr)
        return;
    if (convex)
        sdk->releaseConvexMesh(*static_cast<NxConvexMesh*>(kitMesh));
    else
        sdk->releaseTriangleMesh(*static_cast<NxTriangleMesh*>(kitMesh));
}

void HandleMeshColliderMeshDelete(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* collider = dynamic_cast<MeshCollider*>(receiver))
        collider->OnMeshDeleted();
}

}  // namespace

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

// This has to happen here: once the base destructor runs, a virtual ReleaseShape no longer reaches
// this class, and a private kit mesh would leak.
MeshCollider::~MeshCollider() { MeshCollider::ReleaseShape(); }

ClassID MeshCollider::GetClassID() const { return ClassIDs::MeshCollider; }

void MeshCollider::OnAwake(int32_t mode)
{
    if (m_Shape != nullptr) {
        if (m_Convex != (m_Shape->getType() == NxShapeType::Convex))
            BuildShape(nullptr);
        // The shape is tested for null again because the build just above may have ended without
        // one.
        if (m_Shape != nullptr && ((MeshFlagsOf(*m_Shape) & NxMeshShapeSmoothSphereCollisions) != 0) !=
                                      m_SmoothSphereCollisions)
            BuildShape(nullptr);
        // Passing m_Mesh to itself still has an effect: SetMesh compares it with the mesh last
        // built, so a reference changed by deserialization leads to a build.
        SetMesh(m_Mesh);
    }
    Collider::OnAwake(mode);
}

// ---- Serialization ----

template <class TransferT>
void MeshCollider::TransferFields(TransferT& transfer)
{
    // All four Transfer overrides run through this one function, so the order of the fields cannot
    // differ between writing, reading, remapping and the type tree. Only the type tree records the
    // version.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kMeshColliderTypeVersion);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.AlignTo4();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

void MeshCollider::TransferWrite(BinaryWriteTransfer& transfer)
{
    Collider::TransferWrite(transfer);
    TransferFields(transfer);
}

void MeshCollider::TransferRead(BinaryReadTransfer& transfer)
{
    Collider::TransferRead(transfer);
    TransferFields(transfer);
}

void MeshCollider::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Collider::TransferReferences(transfer);
    TransferFields(transfer);
}

void MeshCollider::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Collider::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Defaults ----

void MeshCollider::Reset()
{
    Collider::Reset();
    m_SmoothSphereCollisions = false;
    m_Convex = false;
    // A collider that already refers to a mesh keeps it; only the two flags are reset.
    if (m_Mesh.GetInstanceID() != 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    auto* filter = dynamic_cast<MeshFilter*>(gameObject->QueryComponentDerived(ClassIDs::MeshFilter));
    // m_Mesh is 0 by now, so equality means that the filter has no mesh either and there is
    // nothing to take over.
    if (filter == nullptr || filter->GetMeshReference() == m_Mesh.GetInstanceID())
        return;
    m_Mesh.SetInstanceID(filter->GetMeshReference());
    BuildIfActive(nullptr);
}

// ---- Mesh ----

void MeshCollider::SetMesh(PPtr<Mesh> mesh)
{
    // The comparison is with the mesh of the last build, not with m_Mesh. After a build from id
    // 40, setting 40 again only stores the reference, while setting 52 also builds.
    const bool differs = mesh.GetInstanceID() != m_BuiltMeshID;
    m_Mesh = mesh;
    if (differs)
        BuildIfActive(nullptr);
}

void MeshCollider::OnMeshDeleted() { ReleaseShape(); }

// ---- Shape ----

void MeshCollider::BuildShape(Rigidbody* ignore)
{
    // The old shape must go first: its release reads m_KitMeshShared, which AcquireKitMesh
    // overwrites for the new kit mesh.
    ReleaseShape();
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr) {
        m_BuiltMeshID = 0;
        return;
    }
    m_BuiltMeshID = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->PrimitiveCount() == 0)
        return;
    void* kitMesh = AcquireKitMesh(*mesh);
    if (kitMesh == nullptr)
        return;
    // Joining the mesh's users is what brings its deletion message to this collider.
    mesh->AddUser(m_DependantLink);
    BuildFromKitMesh(kitMesh, ignore);
    ReleaseUnusedKitMesh(kitMesh, m_Convex);
}

void* MeshCollider::AcquireKitMesh(Mesh& mesh)
{
    Transform& transform = *GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    const uint32_t kind = transform.GetPositionRotationAndType(position, rotation);
    // Recorded before either return, since ReleaseUnusedKitMesh and ReleaseShape both rely on it
    // to know who owns the kit mesh. The scale kind goes on to the cooking as its flags.
    m_KitMeshShared = kind == kNoScaleTransform && !mesh.IsCollisionCacheStale();
    if (m_KitMeshShared)
        return m_Convex ? static_cast<void*>(mesh.CollisionConvexMesh()) : mesh.CollisionTriangleMesh();
    return CookScaledKitMesh(mesh, m_Convex, transform.GetWorldScaleMatrix4(), kind);
}

void MeshCollider::BuildFromKitMesh(void* kitMesh, Rigidbody* ignore)
{
    if (kitMesh != nullptr)
        AttachAround(kitMesh, m_Convex, ignore);
}

// The kind is a parameter and not read from m_Convex, because RebuildShape passes the kind of an
// existing kit mesh, which may differ from the field.
void MeshCollider::AttachAround(void* kitMesh, bool convex, Rigidbody* ignore)
{
    const uint32_t meshFlags = m_SmoothSphereCollisions ? NxMeshShapeSmoothSphereCollisions : 0u;
    if (convex) {
        NxConvexShapeDesc desc;
        desc.meshData = static_cast<NxConvexMesh*>(kitMesh);
        desc.meshFlags = meshFlags;
        AttachShape(desc, true, ignore);
    } else {
        NxTriangleMeshShapeDesc desc;
        desc.meshData = static_cast<NxTriangleMesh*>(kitMesh);
        desc.meshFlags = meshFlags;
        AttachShape(desc, true, ignore);
    }
}

void MeshCollider::ReleaseUnusedKitMesh(void* kitMesh, bool convex)
{
    // Called right after an attach: a null m_Shape then means that no shape took the kit mesh. A
    // shared one belongs to the Mesh and is left alone.
    if (m_Shape == nullptr && !m_KitMeshShared)
        ReleaseKitMesh(kitMesh, convex);
}

void MeshCollider::ReleaseShape()
{
    // Detached before the null test, because BuildShape links to the mesh before it attaches and
    // the link can therefore exist without a shape.
    m_DependantLink.Detach();
    if (m_Shape == nullptr)
        return;
    // Kind and kit mesh are read while the shape is still there, and the kit mesh is freed only
    // after the shape that uses it.
    const bool convex = m_Shape->getType() == NxShapeType::Convex;
    void* kitMesh = KitMeshOf(*m_Shape);
    Collider::ReleaseShape();
    if (!m_KitMeshShared)
        ReleaseKitMesh(kitMesh, convex);
}

void MeshCollider::RebuildShape()
{
    if (m_Shape == nullptr)
        return;
    // The kind follows the live shape, whatever m_Convex says by now.
    const bool convex = m_Shape->getType() == NxShapeType::Convex;
    void* kitMesh = KitMeshOf(*m_Shape);
    // The base version is called on purpose: this class's own ReleaseShape would free a private
    // kit mesh and leave the mesh's users.
    Collider::ReleaseShape();
    if (kitMesh == nullptr)
        return;
    AttachAround(kitMesh, convex, nullptr);
    ReleaseUnusedKitMesh(kitMesh, convex);
}

void MeshCollider::ApplyScale() { BuildShape(nullptr); }

bool MeshCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseShared(collider, body, result);
}

void MeshCollider::OnTransformChanged(int32_t mask)
{
    OnTransformChangedBase(mask);
    if (m_Shape == nullptr) {
        // An earlier build that produced nothing is tried again.
        if (IsActiveAndEnabled())
            BuildShape(nullptr);
        return;
    }
    FollowTransformChange(mask);
}

void MeshCollider::SetStaticPose() { SetStaticPoseShared(); }

// ---- Class ----

void DeclareMeshColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::MeshCollider, ClassIDs::Collider, "MeshCollider", sizeof(MeshCollider),
                           &ProduceObject<MeshCollider>, false, ComponentCallbackTraitsOf<MeshCollider>());
}

void InitializeMeshColliderClass()
{
    RegisterMessageHandler(ClassIDs::MeshCollider, kOnDidModifyMeshDelete, &HandleMeshColliderMeshDelete,
                           ClassIDs::Mesh);
}
