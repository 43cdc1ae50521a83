#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/PPtr.h"

class CapsuleCollider;
class Collider;
class Matrix4x4f;
class Mesh;
class MeshCollider;
class NxHeightField;
class NxStream;
class PhysicMaterial;
class Rigidbody;
class ScriptObject;
class SkinnedCloth;
struct NxHeightFieldDesc;

// A rigid body's world state, as networking reads and sets it.
struct RigidbodyState {
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};
static_assert(sizeof(RigidbodyState) == 52);

// The 3D physics services that engine code outside physics uses (meshes,
// terrain, particles, audio, networking, the script message dispatch),
// reached through PhysicsInterface(): null while the physics module is absent,
// and callers then skip their physics work. The slot order is the one every
// caller is built against. Main thread only.
class IPhysics {
public:
    virtual ~IPhysics() = default;

    // 0, 1: position, rotation, velocity and angular velocity, set in that order or read.
    virtual void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(const Rigidbody& body, RigidbodyState& state) = 0;
    // 2, 3
    virtual Vector3f GetRigidbodyVelocity(const Rigidbody& body) = 0;
    virtual Vector3f GetGravity() = 0;
    // 4 to 6: kit meshes from cooked streams (convex or triangle), and their release.
    virtual void* CreateKitMeshFromStream(bool convex, NxStream& stream) = 0;
    virtual void ReleaseTriangleMesh(void* mesh) = 0;
    virtual void ReleaseConvexMesh(void* mesh) = 0;
    // 7: the capsule collider's height setter.
    virtual void SetCapsuleColliderHeight(CapsuleCollider& capsule, float height) = 0;
    // 8: the script "Collision" object of a contact record, for the receiver's side.
    virtual ScriptObject* CreateScriptCollision(void* record) = 0;
    // 9, 10: references as stored.
    virtual PPtr<PhysicMaterial> GetColliderMaterial(const Collider& collider) = 0;
    virtual PPtr<Mesh> GetMeshColliderSharedMesh(const MeshCollider& collider) = 0;
    // 11 to 14: cooking a mesh's collision data.
    virtual bool CookMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags, NxStream& out) = 0;
    virtual void* CreateKitMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& transform, uint32_t flags) = 0;
    virtual NxStream* CookMeshToNewStream(Mesh& mesh, bool convex) = 0;
    virtual void DeleteStream(NxStream* stream) = 0;
    // 15, 16: terrain height fields.
    virtual void ReleaseHeightField(NxHeightField& heightField) = 0;
    virtual NxHeightField* CreateHeightField(const NxHeightFieldDesc& desc) = 0;
    // 17: a skinned mesh's current vertices into its skinned cloth.
    virtual void SetSkinnedClothInput(SkinnedCloth& cloth, const Vector3f* positions, const Vector3f* normals,
                                      const float* tangents, int32_t strideBytes) = 0;
};
