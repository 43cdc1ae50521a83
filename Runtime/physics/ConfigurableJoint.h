#pragma once

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/physics/Joint.h"
#include "Runtime/physics/JointDrive.h"
#include "Runtime/physics/SoftJointLimit.h"

struct NxD6JointDesc;

// The whole kit six-axis joint (ClassID 153): for each linear and angular
// degree of freedom a motion (0 locked, 1 limited, 2 free), soft limits,
// drives towards target positions, rotations and velocities, projection
// (kept, not simulated), axes in world space if asked, and the option to put
// the own body on side 1. Angular X is the kit's twist, Y swing 1, Z swing 2.
//
// Serialized: the joint's anchor block, "m_SecondaryAxis", the six motions,
// the five limits, "m_TargetPosition", "m_TargetVelocity", the three linear
// drives, "m_TargetRotation", "m_TargetAngularVelocity",
// "m_RotationDriveMode", "m_AngularXDrive", "m_AngularYZDrive",
// "m_SlerpDrive", the projection mode, distance and angle,
// "m_ConfiguredInWorldSpace", "m_SwapBodies", alignment, the joint's tail.
class ConfigurableJoint : public Joint {
public:
    ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The joint's reset, then free in all six degrees with every drive off.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void SetEnableCollision(bool value) override;
    // The axis and the secondary axis made perpendicular; taken as world
    // directions when configured in world space.
    void ComputeWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Build() override;
    void RefreshFrames(int flags) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    // The stored settings; each takes effect at the next build.
    struct Motions {
        int32_t x, y, z, angularX, angularY, angularZ;
    };
    void SetMotions(const Motions& motions);
    void SetLinearLimit(const SoftJointLimit& limit) { m_LinearLimit = limit; }
    void SetAngularXLimits(const SoftJointLimit& low, const SoftJointLimit& high);
    void SetAngularYLimit(const SoftJointLimit& limit) { m_AngularYLimit = limit; }
    void SetAngularZLimit(const SoftJointLimit& limit) { m_AngularZLimit = limit; }
    void SetRotationDriveMode(int32_t mode) { m_RotationDriveMode = mode; }
    void SetAngularXDrive(const JointDrive& drive) { m_AngularXDrive = drive; }
    void SetAngularYZDrive(const JointDrive& drive) { m_AngularYZDrive = drive; }
    void SetConfiguredInWorldSpace(bool value) { m_ConfiguredInWorldSpace = value; }
    void SetSwapBodies(bool value) { m_SwapBodies = value; }
    void SetProjection(int32_t mode, float distance, float angle);
    void SetTargetRotation(const Quaternionf& rotation) { m_TargetRotation = rotation; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Every mapped field into the descriptor.
    void FillD6Descriptor(NxD6JointDesc& desc) const;
    int OwnSide() const { return m_SwapBodies ? 1 : 0; }

    int32_t m_XMotion = 0;
    int32_t m_YMotion = 0;
    int32_t m_ZMotion = 0;
    int32_t m_AngularXMotion = 0;
    int32_t m_AngularYMotion = 0;
    int32_t m_AngularZMotion = 0;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.0f;
    float m_ProjectionAngle = 0.0f;
    int32_t m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};

// Register callback: ("ConfigurableJoint", 153, base Joint).
void DeclareConfigurableJointClass();
