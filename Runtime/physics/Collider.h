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
// Errors are logged against the collider; none is thrown. Main thread only.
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
    // The static actor's contact-report group from the game object's combined
    // mask: 2 with an "OnCollisionStay" receiver (0x1), else 1 with an enter or
    // exit receiver (0x2), else 0. A body's actor keeps its own group.
    void OnMessageMaskChanged(uint32_t mask) override;
    // Releases the shape.
    void Deactivate(int32_t mode) override;

    // A change releases the shape and, when enabled on an active game object, builds it again.
    virtual void SetEnabled(bool value);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool AcceptsMaterial() const { return true; }
    // The shape's trigger bits 0x7 and, unless ray casts hit triggers, 0x40
    // follow the value; the body's mass distribution is refreshed.
    virtual void SetIsTrigger(bool value);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // The shape's world box; without a shape a zero-size box at the transform's position.
    virtual AABB GetWorldBounds() const;

    // Releases any old shape, fills a descriptor and attaches it (AttachShape).
    virtual void BuildShape(Rigidbody* ignore) = 0;
    // The transform's scale into the live shape's size.
    virtual void ApplyScale() = 0;
    // Releases the shape (with its static actor when it has one) and its CCD
    // skeleton; the body's mass distribution is left as it is.
    virtual void ReleaseShape();
    // With a shape: released and built again.
    virtual void RebuildShape();
    // The collider's pose relative to the body; false (with an error) when not finite.
    virtual bool ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const = 0;
    // "OnTransformChanged" (bits 0x1 position, 0x2 rotation, 0x8 scale, 0x20
    // parent; 0x80000000 the collider's own centre). Every implementation
    // starts with OnTransformChangedBase.
    virtual void OnTransformChanged(int32_t mask) = 0;
    // Poses the shape of a static collider from the transform.
    virtual void SetStaticPose() = 0;
    // The shape's outline for continuous collision at `scale`, or null.
    virtual NxCCDSkeleton* MakeCCDSkeleton(float scale) = 0;

    // The first Rigidbody on the game object, else up the parents, whose game
    // object is active and which is not `ignore`.
    Rigidbody* FindBodyToAttach(Rigidbody* ignore) const;
    // BuildShape when the game object is active in the hierarchy and the
    // collider enabled; Rigidbody::ReleaseActor calls it for each collider it detached.
    void BuildIfActive(Rigidbody* ignore);
    NxShape* GetShape() const { return m_Shape; }
    // The live shape, built first when missing on an active, enabled collider.
    NxShape* GetOrBuildShape();
    // The user data of the shape's actor; null without a shape or when static.
    Rigidbody* GetAttachedRigidbody() const;

    // Stored, and applied to a live shape; a class that accepts no material
    // reports it and stores the reference all the same.
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    // The resolved material's kit index, or 0.
    int32_t GetMaterialIndex() const;

    // "OnLayersChanged": the shape's group follows the game object's layer.
    void OnLayersChanged();
    // "ForceRecreateCollider": a new body above may want the shape.
    void OnForceRecreate();

protected:
    // Completes the descriptor (trigger flags, user data, material, group) and
    // creates the shape on the body's actor or on a new static actor.
    void AttachShape(NxShapeDesc& desc, bool applyMaterial, Rigidbody* ignore);
    // The attached body's mass distribution from its shapes.
    void RefreshBodyMass();
    // A new skeleton for a shape on a body with continuous collision.
    void RefreshCCDSkeleton();
    // The base part of every OnTransformChanged: a new parent may mean a new body.
    void OnTransformChangedBase(int32_t mask);
    // The pose part shared by the primitive colliders: a static shape is posed
    // again, a shape on a body gets its new local pose (and the body its mass
    // distribution when the shape sits below it or changed size); a scale
    // change then reaches the shape's size.
    void FollowTransformChange(int32_t mask);
    void SetStaticPoseWithCenter(const Vector3f& center);
    bool ComputeLocalPoseWithCenter(const Transform& collider, const Transform& body, const Vector3f& center,
                                    Matrix4x4f& result) const;
    // Shared forms for classes without a centre.
    bool ComputeLocalPoseShared(const Transform& collider, const Transform& body, Matrix4x4f& result) const;
    void SetStaticPoseShared();
    // body's world-to-local matrix (without scale) times `world`; false, with
    // "Invalid parameter because it was infinity or nan.", when not finite.
    static bool ComputeRelativePose(const Transform& body, const Matrix4x4f& world, Matrix4x4f& result);
    // The transform's lossy scale; (1, 1, 1) while detached.
    Vector3f GetLossyScale() const;
    bool IsActiveAndEnabled() const;

    NxShape* m_Shape = nullptr;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void AttachToStaticActor(const NxShapeDesc& desc);
    void AttachToBody(NxShapeDesc& desc, Rigidbody& body);

    PPtr<PhysicMaterial> m_Material;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

// Register callback: ("Collider", 56, base Component, abstract).
void DeclareColliderClass();
// Initialise callback: the handlers of "OnLayersChanged", "ForceRecreateCollider"
// and "OnTransformChanged", once for every collider class.
void InitializeColliderClass();
