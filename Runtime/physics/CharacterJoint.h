#pragma once

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/physics/Joint.h"
#include "Runtime/physics/SoftJointLimit.h"

// A ball-and-socket joint with limited twist about its axis and limited
// swing about the swing axis and the third direction (ClassID 144): a kit
// six-axis joint with the linear motions locked and the three angles limited
// by soft limits. Its angular drive towards a target rotation is passed
// switched off (nothing switches it on).
//
// Serialized: the joint's anchor block, "m_SwingAxis", "m_LowTwistLimit",
// "m_HighTwistLimit", "m_Swing1Limit", "m_Swing2Limit", then the joint's tail.
class CharacterJoint : public Joint {
public:
    CharacterJoint(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The joint's check, then twist limits clamped to [-180, 180] and swing
    // limits to [0, 180] degrees.
    void CheckConsistency() override;
    // The joint's reset, drive 50, 5 and 20, limits -20, 70, 40 and 0 degrees.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void SetEnableCollision(bool value) override;
    // The axis and the swing axis made perpendicular; caches the joint frame's rotation.
    void ComputeWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    // Ends by aiming the drive at the body's current world rotation.
    void Build() override;
    void RefreshFrames(int flags) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    // Stored normalised (identity when nearly zero) and passed to a live joint.
    void SetTargetRotation(const Quaternionf& rotation);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    // Stored only; the next build passes them on.
    void SetLowTwistLimit(const SoftJointLimit& limit) { m_LowTwistLimit = limit; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit) { m_HighTwistLimit = limit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetSwing1Limit(const SoftJointLimit& limit) { m_Swing1Limit = limit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit) { m_Swing2Limit = limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // The drive orientation C · target⁻¹ · C⁻¹ into a live joint (C the configuration rotation).
    void ApplyDriveOrientation();

    bool m_RotationDriveEnabled = false;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_ConfigurationRotation;
    Vector3f m_SwingAxis{0.0f, 1.0f, 0.0f};
    float m_DriveSpring = 50.0f;
    float m_DriveDamper = 5.0f;
    float m_DriveMaximumForce = 20.0f;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

// Register callback: ("CharacterJoint", 144, base Joint).
void DeclareCharacterJointClass();
