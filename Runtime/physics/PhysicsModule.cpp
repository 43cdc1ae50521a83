#include "Runtime/physics/PhysicsModule.h"

#include "Platform/PhysicsKit/NxStream.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/CapsuleCollider.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/MeshCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(const Rigidbody& body, RigidbodyState& state)
{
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

void* PhysicsModule::CreateKitMeshFromStream(bool, NxStream&) { return nullptr; }
void PhysicsModule::ReleaseTriangleMesh(void*) {}
void PhysicsModule::ReleaseConvexMesh(void*) {}

void PhysicsModule::SetCapsuleColliderHeight(CapsuleCollider& capsule, float height) { capsule.SetHeight(height); }

ScriptObject* PhysicsModule::CreateScriptCollision(void*) { return nullptr; }

PPtr<PhysicMaterial> PhysicsModule::GetColliderMaterial(const Collider& collider) { return collider.GetMaterial(); }

PPtr<Mesh> PhysicsModule::GetMeshColliderSharedMesh(const MeshCollider& collider)
{
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(collider.GetMeshReference());
    return mesh;
}

bool PhysicsModule::CookMesh(Mesh&, bool, const Matrix4x4f&, uint32_t, NxStream&) { return false; }
void* PhysicsModule::CreateKitMeshFromMesh(Mesh&, bool, const Matrix4x4f&, uint32_t) { return nullptr; }
NxStream* PhysicsModule::CookMeshToNewStream(Mesh&, bool) { return nullptr; }

void PhysicsModule::DeleteStream(NxStream* stream) { delete stream; }

void PhysicsModule::ReleaseHeightField(NxHeightField&) {}
NxHeightField* PhysicsModule::CreateHeightField(const NxHeightFieldDesc&) { return nullptr; }
void PhysicsModule::SetSkinnedClothInput(SkinnedCloth&, const Vector3f*, const Vector3f*, const float*, int32_t) {}

void CreatePhysicsModule() { SetPhysicsInterface(ORVANE_NEW(PhysicsModule, MemoryLabel::Physics)()); }

void DestroyPhysicsModule()
{
    auto* module = dynamic_cast<PhysicsModule*>(PhysicsInterface());
    SetPhysicsInterface(nullptr);
    ORVANE_DELETE(module, MemoryLabel::Physics);
}
