#pragma once

#include "Runtime/physics/Joint.h"
#include "Runtime/physics/JointLimits.h"
#include "Runtime/physics/JointMotor.h"
#include "Runtime/physics/JointSpring.h"

// Lets its body turn about one axis relative to the connected body or the
// world (ClassID 59): a kit revolute joint with optional angle limits, a
// motor and a spring, each switched by its own flag. The angle counts from
// the normal m_Axis x m_Anchor. Configured through its stored fields only.
//
// Serialized: the joint's anchor block, "m_UseSpring", alignment, "m_Spring",
// "m_UseMotor", alignment, "m_Motor", "m_UseLimits", alignment, "m_Limits",
// then the joint's tail.
class HingeJoint : public Joint {
public:
    HingeJoint(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void SetEnableCollision(bool value) override;
    // Limits outside [-360, 360] degrees are logged and clamped at every build;
    // the stored values stay.
    void Build() override;
    void RefreshFrames(int flags) override;

    // Stored only; the next build passes them on.
    void SetLimits(const JointLimits& limits) { m_Limits = limits; }
    const JointLimits& GetLimits() const { return m_Limits; }
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetUseLimits(bool value) { m_UseLimits = value; }
    void SetUseMotor(bool value) { m_UseMotor = value; }
    void SetUseSpring(bool value) { m_UseSpring = value; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

// Register callback: ("HingeJoint", 59, base Joint).
void DeclareHingeJointClass();
