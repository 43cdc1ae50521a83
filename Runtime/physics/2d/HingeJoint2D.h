#pragma once

#include "Runtime/physics/2d/AnchoredJoint2D.h"
#include "Runtime/physics/2d/JointAngleLimit2D.h"
#include "Runtime/physics/2d/JointMotor2D.h"

// Lets the two bodies turn about the shared anchor point (ClassID 233), with
// an optional motor (speed in degrees per second, maximum torque) and
// optional angle limits (degrees, in either order). Built as a Box2D
// revolute joint. The angles are measured from the bodies' relative angle at
// the first build; rebuilds keep that zero (it is saved when the joint is
// destroyed) until the joint or its game object is destroyed.
//
// Serialized after the AnchoredJoint2D fields: "m_UseMotor" (bool,
// alignment), "m_Motor" (JointMotor2D), "m_UseLimits" (bool, alignment),
// "m_AngleLimits" (JointAngleLimit2D).
class HingeJoint2D : public AnchoredJoint2D {
public:
    HingeJoint2D(MemoryLabel label, ObjectCreationMode mode);

    // The anchors' check, then the motor speed and the angles into
    // [-1000000, 1000000] and the maximum torque into [0, 1000000].
    void CheckConsistency() override;
    void Reset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void Create() override;
    // Saves the joint's reference angle first, or with `forget` drops the saved one.
    void Destroy(bool forget) override;

    // The setters store the value; it takes effect when the joint is next built.
    void SetUseMotor(bool use) { m_UseMotor = use; }
    void SetMotor(const JointMotor2D& motor) { m_Motor = motor; }
    void SetUseLimits(bool use) { m_UseLimits = use; }
    void SetLimits(const JointAngleLimit2D& limits) { m_AngleLimits = limits; }
    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    bool GetUseLimits() const { return m_UseLimits; }
    const JointAngleLimit2D& GetLimits() const { return m_AngleLimits; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    JointMotor2D m_Motor;
    JointAngleLimit2D m_AngleLimits;
    bool m_UseMotor = false;
    bool m_UseLimits = false;
    bool m_HasSavedAngle = false;
    float m_SavedAngle = 0.0f;  // radians
};

// Register callback: ("HingeJoint2D", 233, base AnchoredJoint2D).
void DeclareHingeJoint2DClass();
