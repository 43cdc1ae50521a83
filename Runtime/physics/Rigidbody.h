#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scene/Component.h"

class NxActor;
struct RigidbodyInterpolationNode;

// Makes its game object a dynamic body of the physics kit (ClassID 54). The
// body owns one kit actor: in the main scene while the game object is active
// in the hierarchy, in the inactive scene (state kept, not simulated)
// otherwise. The colliders on the game object and below it put their shapes
// on this actor; the body never creates shapes itself.
//
// Serialized after the Component fields (version 2): "m_Mass", "m_Drag",
// "m_AngularDrag" (floats), "m_UseGravity", "m_IsKinematic" (bools),
// "m_Interpolate" (UInt8: 0 none, 1 interpolate, 2 extrapolate), alignment,
// "m_Constraints" (freeze bits 2/4/8 position, 16/32/64 rotation),
// "m_CollisionDetection" (0 discrete, 1 continuous, 2 continuous also against
// moving bodies). Main thread only; operations that need the actor do nothing
// without one.
class Rigidbody : public Component {
public:
    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Actor group 2 with an "OnCollisionStay" receiver (bit 1), else 1 with an
    // enter or exit receiver (bit 2), else 0.
    void OnMessageMaskChanged(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    // The actor in the scene that matches `active` (main when true), created
    // when missing; a move keeps the body's state. Colliders call it with true.
    void CreateOrMoveActor(bool active);
    // Releases the actor and its shapes; with `reattach`, the colliders that
    // had shapes on it rebuild them elsewhere (the next body up, or static).
    void ReleaseActor(bool reattach);
    // The transform's world pose into the actor (and its kinematic target).
    void SyncPoseFromTransform();
    // While automatic: mass, centre of mass and inertia from the shapes that
    // are neither triggers nor raycast colliders, keeping the total mass.
    void UpdateMassProperties();

    NxActor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_InMainScene; }

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetDrag(float drag);
    float GetDrag() const { return m_Drag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetUseGravity(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetIsKinematic(bool value);
    // Read from the actor when there is one.
    bool GetIsKinematic() const;
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetFreezeRotation(bool value);
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    void SetCenterOfMass(const Vector3f& position);
    Vector3f GetCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;

    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    void Sleep();
    bool IsSleeping() const;
    void WakeUp();
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);

    // Force modes: 0 force, 1 impulse, 2 velocity change, 5 acceleration.
    // Dropped on a kinematic body; a sleeping body wakes.
    void AddForce(const Vector3f& force, int mode = 0);
    void AddRelativeForce(const Vector3f& force, int mode = 0);
    void AddTorque(const Vector3f& torque, int mode = 0);
    void AddRelativeTorque(const Vector3f& torque, int mode = 0);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode = 0);

    // "OnTransformChanged": bits 1 position, 2 rotation, 8 scale, 16 move the
    // kinematic target only.
    void OnTransformChanged(int32_t mask);

    // Whether a transform change moved the kinematic actor since the last step
    // (the write-back then leaves this body's transform alone).
    bool WasKinematicMoved() const { return m_KinematicMoved; }

private:
    void UpdateInterpolationNode();
    void UpdateDepthList();

    NxActor* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InMainScene = false;
    bool m_AutoMassProperties = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    int32_t m_AppliedCollisionDetection = 0;
    uint8_t m_Interpolate = 0;
    bool m_KinematicMoved = false;
    RigidbodyInterpolationNode* m_InterpolationNode = nullptr;
};

// Register callback: ("Rigidbody", 54, base Component), with its handlers of
// "OnTransformChanged" and "OnAnimatorMoveBuiltin".
void DeclareRigidbodyClass();
