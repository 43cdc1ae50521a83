/*
 * Implements the physics interface as a thin layer: calls are passed on to the body, collider or
 * cloth handed in, to the physics manager, to the mesh cooking functions or to the kit's SDK.
 * Calls that need the manager or the SDK look it up each time and, when it is absent, return a
 * null or default result or do nothing. Kit meshes and streams leave here as plain pointers, and
 * each has a matching release call that the receiver must make. CreatePhysicsModule has to run
 * before the interface can be used, and DestroyPhysicsModule ends its life.
 */
#include "Runtime/physics/PhysicsModule.h"

#include "Platform/PhysicsKit/NxConvexMesh.h"
#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Platform/PhysicsKit/NxStream.h"
#include "Platform/PhysicsKit/NxTriangleMesh.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/cloth/SkinnedCloth.h"
#include "Runtime/physics/ContactMessage.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/MemoryStream.h"
#include "Runtime/physics/MeshCooking.h"
#include "Runtime/physics/MeshCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/physics/ScriptCollision.h"

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    // Does nothing on a body without an actor, since all four setters check for one.
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(const Rigidbody& body, RigidbodyState& state)
{
    // A body without an actor reads as zero vectors and the identity rotation.
    state.position = body.GetPosition();
    state.rotation = body.GetRotation();
    state.velocity = body.GetVelocity();
    state.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(const Rigidbody& body) { return body.GetVelocity(); }

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = PhysicsManagerIfLoaded();
    return manager != nullptr ? manager->GetGravity() : Vector3f();
}

// The result loses its type, so the caller must remember the convex flag and choose the release
// function by it.
void* PhysicsModule::CreateKitMeshFromStream(bool convex, NxStream& stream)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}

void PhysicsModule::ReleaseTriangleMesh(void* mesh)
{
    // The cast back is unchecked: the pointer must have come from a triangle mesh creation, not a
    // convex one.
    if (NxPhysicsSDK* sdk = GetPhysicsSDK(); sdk != nullptr && mesh != nullptr)
        sdk->releaseTriangleMesh(*static_cast<NxTriangleMesh*>(mesh));
}

void PhysicsModule::ReleaseConvexMesh(void* mesh)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK(); sdk != nullptr && mesh != nullptr)
        sdk->releaseConvexMesh(*static_cast<NxConvexMesh*>(mesh));
}

void PhysicsModule::SetCapsuleColliderHeight(CapsuleCollider& capsule, float height) { capsule.SetHeight(height); }

ScriptObject* PhysicsModule::CreateScriptCollision(void* record)
{
    return record != nullptr ? MakeScriptCollision(*static_cast<const ContactRecord*>(record)) : nullptr;
}

PPtr<PhysicMaterial> PhysicsModule::GetColliderMaterial(const Collider& collider) { return collider.GetMaterial(); }

PPtr<Mesh> PhysicsModule::GetMeshColliderSharedMesh(const MeshCollider& collider)
{
    return collider.GetMesh();
}

bool PhysicsModule::CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags, NxStream& out)
{
    // The leading :: picks the free function. Without it the name would find this method, which
    // has the same parameters, and recurse without end.
    return ::CookMesh(mesh, convex, transform, flags, out);
}

void* PhysicsModule::CreateKitMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags)
{
    return CookScaledKitMesh(mesh, convex, transform, flags);
}

NxStream* PhysicsModule::CookMeshToNewStream(Mesh& mesh, bool convex)
{
    // The identity transform cooks the mesh in its own space, with no scaling.
    Matrix4x4f identity;
    identity.MakeIdentity();
    // The stream starts empty and belongs to the caller, who hands it back through DeleteStream.
    auto* stream = new MemoryStream(nullptr, 0);
    ::CookMesh(mesh, convex, identity, 0, *stream);
    return stream;
}

void PhysicsModule::DeleteStream(NxStream* stream) { delete stream; }

void PhysicsModule::ReleaseHeightField(NxHeightField& heightField)
{
    if (NxPhysicsSDK* sdk = GetPhysicsSDK())
        sdk->releaseHeightField(heightField);
}

NxHeightField* PhysicsModule::CreateHeightField(const NxHeightFieldDesc& desc)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    return sdk != nullptr ? sdk->createHeightField(desc) : nullptr;
}

void PhysicsModule::SetSkinnedClothInput(SkinnedCloth& cloth, const Vector3f* positions, const Vector3f* normals,
                                         const float* tangents, int32_t strideBytes)
{
    cloth.SetInput(positions, normals, tangents, strideBytes);
}

void CreatePhysicsModule() { SetPhysicsInterface(ORVANE_NEW(PhysicsModule, MemoryLabel::Physics)()); }

void DestroyPhysicsModule()
{
    // Read before the interface is cleared, as no other pointer to the module is kept here. The
    // cast yields null if some other implementation is installed.
    auto* module = dynamic_cast<PhysicsModule*>(PhysicsInterface());
    // Cleared before the delete, so the interface does not point at a freed object.
    SetPhysicsInterface(nullptr);
    ORVANE_DELETE(module, MemoryLabel::Physics);
}
