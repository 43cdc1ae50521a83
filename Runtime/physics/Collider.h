#pragma once

#include <cstdint>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/PhysicMaterial.h"
#include "Runtime/scene/Component.h"

class Matrix4x4f;
class NxCCDSkeleton;
class NxShape;
class Rigidbody;
class Transform;
struct NxShapeDesc;

// Base of the 3D colliders (ClassID 56, abstract). A collider owns at most
// one kit shape: on the actor of the nearest rigid body on its game object or
// up the hierarchy, or else on a static actor of its own (which then carries
// only this shape). The shape exists only while the game object is active in
// the hierarchy and the collider enabled. A live shape's user data is the
// collider; its actor's user data is the Rigidbody, or null when static.
//
// Serialized after the Component fields: "m_Material" (only when the class
// accepts one), "m_IsTrigger", "m_Enabled", alignment; subclasses follow.
// Main thread only.
class Collider : public Component {
public:
    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // The static actor's contact-report group from the object's combined flags.
    void OnMessageMaskChanged(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    virtual void SetEnabled(bool value);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool AcceptsMaterial() const { return true; }
    virtual void SetIsTrigger(bool value);
    bool GetIsTrigger() const { return m_IsTrigger; }
    virtual AABB GetWorldBounds() const;

    // Releases any old shape, fills a descriptor and attaches it (AttachShape).
    virtual void BuildShape(Rigidbody* ignore) = 0;
    // The transform's scale into the live shape's size.
    virtual void ApplyScale() = 0;
    virtual void ReleaseShape();
    // With a shape: released and built again.
    virtual void RebuildShape();
    // The collider's pose relative to the body; false (with an error) when not finite.
    virtual bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const = 0;
    virtual void OnTransformChanged(int32_t mask) = 0;
    virtual void SetStaticPose() = 0;
    virtual NxCCDSkeleton* MakeCCDSkeleton(float scale) = 0;

    // The first Rigidbody on the game object, else up the parents, whose game
    // object is active and which is not `ignore`.
    Rigidbody* FindBodyToAttach(Rigidbody* ignore) const;
    // BuildShape when the game object is active in the hierarchy and the
    // collider enabled; Rigidbody::ReleaseActor calls it for each collider it detached.
    void BuildIfActive(Rigidbody* ignore);
    NxShape* GetShape() const { return m_Shape; }
    NxShape* GetOrBuildShape();
    // The user data of the shape's actor; null without a shape or when static.
    Rigidbody* GetAttachedRigidbody() const;

    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    // The resolved material's kit index, or 0.
    int32_t GetMaterialIndex() const;

protected:
    // Completes the descriptor (trigger flags, user data, material, group) and
    // creates the shape on the body's actor or on a new static actor.
    void AttachShape(NxShapeDesc& desc, bool applyMaterial, Rigidbody* ignore);
    void RefreshBodyMass();
    void RefreshCCDSkeleton();
    // The base part of every OnTransformChanged: a new parent may mean a new body.
    void OnTransformChangedBase(int32_t mask);
    void SetStaticPoseWithCenter(const Vector3f& center);
    bool ComputeLocalPoseWithCenter(const Transform& collider, const Transform& body, const Vector3f& center,
                                    Matrix4x4f& result) const;
    // Shared forms for classes without a centre.
    bool ComputeLocalPoseShared(const Transform& collider, const Transform& body, Matrix4x4f& result) const;
    void SetStaticPoseShared();

    NxShape* m_Shape = nullptr;

private:
    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

// Register callback: ("Collider", 56, base Component, abstract), with the
// handlers of "OnLayersChanged", "ForceRecreateCollider" and "OnTransformChanged".
void DeclareColliderClass();
