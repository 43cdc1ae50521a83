#pragma once

#include <cstdint>

#include <box2d/b2_math.h>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/2d/Rigidbody2DList.h"
#include "Runtime/scene/Component.h"

class b2Body;
class Collider2D;
class GameObject;
struct RootMotionData;

// A world pose as the transform holds it.
struct Pose2D {
    Vector3f position;
    Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
};

// What the 2D manager reads and writes per body for write-back and interpolation.
struct Rigidbody2DPoseState {
    Pose2D previous;
    Pose2D lastWritten;  // most recently written to or read from the transform
    Pose2D current;      // after the latest step or teleport
    float savedAngularVelocity = 0.0f;  // radians per second, while angular motion is suspended
    uint8_t writing = 0;                // 2D physics itself is writing the transform
    uint8_t hasPreviousPose = 0;
    uint8_t angularSuspended = 0;       // root motion replaced angular velocity and damping
};

// Makes its game object a simulated 2D body (ClassID 50). It owns one Box2D
// body in the module's world, placed at the transform's world (x, y) and its
// twist about Z. Colliders of the object and of descendants without a closer
// Rigidbody2D attach their fixtures to it. The mass is the component's
// "m_Mass": fixtures give only the centre of mass and the shape of the
// inertia (ApplyMassRule runs after everything of ours that makes Box2D
// recompute mass).
//
// Serialized after the component fields: "m_Mass", "m_LinearDrag",
// "m_AngularDrag", "m_GravityScale" (floats), "m_FixedAngle", "m_IsKinematic"
// (bools), "m_Interpolate", "m_SleepingMode", "m_CollisionDetection" (bytes),
// alignment. Main thread only.
class Rigidbody2D : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody2D";
    enum Interpolation : uint8_t { kInterpolateNone = 0, kInterpolate = 1, kExtrapolate = 2 };

    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    // Unlinks both list nodes. A body still in the world (the component was
    // destroyed without being deactivated) is taken out with its fixtures.
    ~Rigidbody2D() override;

    void OnAwake(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Moves the body's colliders to the next body up (or destroys their
    // fixtures when this object is inactive), then destroys the body.
    void Deactivate(int32_t mode) override;

    // The class's initialise callback: its "OnTransformChanged" and
    // "OnAnimatorMoveBuiltin" handlers.
    static void InitializeClass();

    // Creates the Box2D body from the fields and the transform (nothing when it exists).
    void CreateBody();
    b2Body* GetBody() const { return m_Body; }
    bool IsBodyActive() const;
    bool IsSleeping() const;

    // The mass rule: for a dynamic body, mass "m_Mass", centre and inertia
    // from the non-trigger fixtures at unit density (inertia scaled to the
    // mass; 0 with "m_FixedAngle"; 1 when there is no area).
    void ApplyMassRule();

    void SetMass(float mass);
    void SetGravityScale(float scale);
    void SetIsKinematic(bool kinematic);
    void SetSleepingMode(uint8_t mode);
    void SetFixedAngle(bool fixedAngle);
    void SetInterpolation(uint8_t mode) { m_Interpolate = mode > 2 ? 0 : mode; }
    void SetAngularDrag(float drag);
    float GetMass() const { return m_Mass; }
    float GetGravityScale() const { return m_GravityScale; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    bool GetFixedAngle() const { return m_FixedAngle; }
    uint8_t GetInterpolation() const { return m_Interpolate; }
    uint8_t GetSleepingMode() const { return m_SleepingMode; }
    float GetAngularDrag() const { return m_AngularDrag; }

    // Every enabled collider of this object and its active descendants is recreated.
    void RebuildAttachedColliders();
    // Every 2D joint attached to the body is rebuilt (keeping saved angles
    // while playing).
    void RefreshJoints();

    // Used by the manager.
    void CapturePreviousPose();
    void RestoreAngularMotion();
    void ResetToOrigin();
    b2Vec2 GetLinearVelocity() const;
    float GetAngularVelocityDegrees() const;
    Rigidbody2DPoseState& PoseState() { return m_Pose; }
    Rigidbody2DNode& DepthNode() { return m_DepthNode; }
    Rigidbody2DNode& InterpolationNode() { return m_InterpolationNode; }

    // Message handlers.
    void OnTransformChanged(int32_t mask);
    void ApplyRootMotion(RootMotionData& motion);
    // Turns the body to theta (radians) within one fixed step.
    void SetRootMotionAngle(float theta);
    // Mode 0 adds to the force accumulator, 1 adds force / mass to the velocity.
    void AddForce(const b2Vec2& force, int mode);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void PushFieldsIntoBody();
    void MoveCollidersOff(bool gameObjectActive);
    // Destroys the attached 2D joints (forgetting their saved angles when
    // asked), then the body.
    void DestroyBody(bool forgetJointAngles);

    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    bool m_FixedAngle = false;
    bool m_IsKinematic = false;
    uint8_t m_Interpolate = 0;
    uint8_t m_SleepingMode = 1;
    uint8_t m_CollisionDetection = 0;

    b2Body* m_Body = nullptr;
    Rigidbody2DNode m_DepthNode;
    Rigidbody2DNode m_InterpolationNode;
    Rigidbody2DPoseState m_Pose;
};

// Register callback: ("Rigidbody2D", 50, base Component).
void DeclareRigidbody2DClass();
// The Rigidbody2D (exact class) of the game object, else of the nearest
// ancestor, that is not `excluded` and whose game object is active; null when none.
Rigidbody2D* FindAttachedRigidbody2D(GameObject& gameObject, const Rigidbody2D* excluded);
// 2·atan2(z, w): the twist of a rotation about Z, in radians.
float TwistAboutZ(const Quaternionf& rotation);
