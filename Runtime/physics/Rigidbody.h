#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/RigidbodyList.h"
#include "Runtime/scene/Component.h"

class NxActor;
class Transform;
struct RigidbodyInterpolationNode;
struct RootMotionData;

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
// moving bodies). In the type tree the first four fields carry meta flag
// 0x800 and "m_Constraints" 0x400001. Main thread only; operations that need
// the actor do nothing without one.
//
// While in the main scene the body sits in the physics manager's depth list
// of its number of ancestors (the write-back goes parents first) and, when its
// interpolation mode is not 0, has an interpolation node.
class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";

    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;

    ClassID GetClassID() const override;
    // Puts the actor in the scene that matches the game object's state, pushes
    // the settings into it (unless the mode has bit 1) and places it at the
    // transform; an activation (bit 8) has every collider below rebuild its
    // shape on it.
    void OnAwake(int32_t mode) override;
    // Mass at least 1e-7.
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Actor group 2 with an "OnCollisionStay" receiver (bit 1), else 1 with an
    // enter or exit receiver (bit 2), else 0.
    void OnMessageMaskChanged(uint32_t mask) override;
    // Moves the actor, state kept, to the inactive scene (mode 3 leaves it).
    void Deactivate(int32_t mode) override;

    // The actor in the scene that matches `active` (main when true), created
    // when missing; a move keeps the body's state. Colliders call it with true.
    void CreateOrMoveActor(bool active);
    // Releases the actor and its shapes; with `reattach`, the colliders that
    // had shapes on it rebuild them elsewhere (the next body up, or static).
    void ReleaseActor(bool reattach);
    // The transform's world pose into the actor (and its kinematic target).
    void SyncPoseFromTransform();
    // A node while in the main scene with an interpolation mode, else none.
    void UpdateInterpolationNode();
    // Into the depth list of its number of ancestors while in the main scene.
    void UpdateDepthList();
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
    // Keeps the freeze bits (0x7E); releasing a freeze wakes the body.
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    // All three rotation freezes on, or off; the position freezes stay.
    void SetFreezeRotation(bool value);
    // A new mode has the colliders rebuild their shapes for it.
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetInterpolation(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    // Both end the automatic mass properties. A tensor component of
    // 1.1920929e-7 or less is refused with an error.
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
    // Places the actor: a kinematic one also gets the pose as its target, a
    // dynamic one is not interpolated this frame.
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
    // kinematic target only, 0x20 new parent (the body changes depth list).
    // While the step writes poses, an awake dynamic body ignores the change;
    // a sleeping one follows it.
    void OnTransformChanged(int32_t mask);
    // "OnAnimatorMoveBuiltin": the animator's root motion, taken by the first
    // body that gets the record.
    void ApplyRootMotion(RootMotionData& motion);

    // Whether a transform change moved the kinematic actor since the last step
    // (the write-back then leaves this body's transform alone).
    bool WasKinematicMoved() const { return m_KinematicMoved; }
    RigidbodyInterpolationNode* GetInterpolationNode() const { return m_InterpolationNode; }
    const RigidbodyListNode& GetDepthNode() const { return m_DepthNode; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void DeleteInterpolationNode();
    void MarkTeleported();
    void RebuildShapes();
    // The world pose (or its rotation or position part) into the actor.
    void ApplyTransformPose(const Transform& transform, int32_t mask);

    RigidbodyListNode m_DepthNode{this};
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

// Register callback: ("Rigidbody", 54, base Component).
void DeclareRigidbodyClass();
// Initialise callback: the handlers of "OnTransformChanged" (an int mask) and
// "OnAnimatorMoveBuiltin" (a RootMotionData).
void RegisterRigidbodyMessageHandlers();
