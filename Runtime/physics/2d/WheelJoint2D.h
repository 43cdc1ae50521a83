#pragma once

#include "Runtime/physics/2d/AnchoredJoint2D.h"
#include "Runtime/physics/2d/JointMotor2D.h"
#include "Runtime/physics/2d/JointSuspension2D.h"

// Holds a wheel (the connected body) on a sprung suspension axis of the own
// body and lets it spin (ClassID 235): the suspension's angle (degrees, in
// the own body's frame), frequency (Hz) and damping ratio, and an optional
// motor turning the wheel (speed in degrees per second, maximum torque).
// Built as a Box2D wheel joint whose stiffness and damping come from the
// suspension and the bodies' masses when the joint is built. A wheel needs a
// connected Rigidbody2D on an active game object: without one no joint is
// built and nothing is reported.
//
// Serialized after the AnchoredJoint2D fields: "m_Suspension"
// (JointSuspension2D), "m_UseMotor" (bool, alignment), "m_Motor" (JointMotor2D).
class WheelJoint2D : public AnchoredJoint2D {
public:
    WheelJoint2D(MemoryLabel label, ObjectCreationMode mode);

    // The anchors' check, then the damping ratio into [0, 1], the frequency
    // into [0, 1000000], the angle and the motor speed into [-1000000,
    // 1000000] and the maximum torque into [0, 1000000].
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create() override;

    // The setters store the value; it takes effect when the joint is next built.
    void SetSuspension(const JointSuspension2D& suspension) { m_Suspension = suspension; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    void SetMotor(const JointMotor2D& motor) { m_Motor = motor; }
    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    JointSuspension2D m_Suspension;
    JointMotor2D m_Motor;
    bool m_UseMotor = false;
};

// Register callback: ("WheelJoint2D", 235, base AnchoredJoint2D).
void DeclareWheelJoint2DClass();
