/*
 * Builds a Box2D wheel joint from the stored suspension and motor, provided there is an active
 * connected body. The settings pass through CheckConsistency's ranges and one transfer template
 * shared by the three passes. Create first rules out the cases without a joint, then sets the
 * axis, the motor and the spring, and only then hands over the definition, since the spring
 * depends on the masses of both bodies.
 */
#include "Runtime/physics/2d/WheelJoint2D.h"

#include <cmath>

#include <box2d/b2_wheel_joint.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

WheelJoint2D::WheelJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

ClassID WheelJoint2D::GetClassID() const { return ClassIDs::WheelJoint2D; }

void WheelJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Suspension.dampingRatio = ClampJointValue(m_Suspension.dampingRatio, 0.0f, 1.0f);
    m_Suspension.frequency = ClampJointValue(m_Suspension.frequency, 0.0f, kMaxJointValue);
    // Clamped, not wrapped: 450 degrees stays 450 and gives the same axis as 90.
    m_Suspension.angle = ClampJointValue(m_Suspension.angle, -kMaxJointValue, kMaxJointValue);
    m_Motor.motorSpeed = ClampJointValue(m_Motor.motorSpeed, -kMaxJointValue, kMaxJointValue);
    m_Motor.maximumMotorForce = ClampJointValue(m_Motor.maximumMotorForce, 0.0f, kMaxJointValue);
}

template <class TransferT>
void WheelJoint2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // Pads after the one-byte bool so that the motor starts on a 4-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(m_Motor, "m_Motor");
}

void WheelJoint2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void WheelJoint2D::TransferRead(BinaryReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void WheelJoint2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AnchoredJoint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void WheelJoint2D::Create()
{
    // The wheel never attaches to the ground body.
    if (ActiveConnectedRigidbody() == nullptr)
        return;
    b2WheelJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    // Degrees to radians: 90 / 360 * 2 * pi is about 1.571, which makes the axis about (0, 1) in
    // the own body's frame.
    const float axisAngle = m_Suspension.angle / 360.0f * 2.0f * 3.1415927f;
    definition.localAxisA.Set(std::cos(axisAngle), std::sin(axisAngle));
    definition.enableMotor = m_UseMotor;
    // The motor turns the wheel, so the field named as a force is used as a torque.
    definition.maxMotorTorque = m_Motor.maximumMotorForce;
    definition.motorSpeed = m_Motor.motorSpeed * kDegreesToRadians;
    const b2Body* own = GetOwnBody();
    const b2Body* connected = GetConnectedBody();
    // Stiffness grows with the square of the frequency, so doubling it makes the suspension four
    // times as stiff for the same masses. A frequency of 0 gives neither stiffness nor damping and
    // leaves the wheel free along the axis, unlike SpringJoint2D, which turns rigid.
    if (own != nullptr && connected != nullptr)
        b2LinearStiffness(definition.stiffness, definition.damping, m_Suspension.frequency,
                          m_Suspension.dampingRatio, own, connected);
    CreateJointFromDefinition(definition);
}

void DeclareWheelJoint2DClass()
{
    Object::DeclareBaseClass(ClassIDs::AnchoredJoint2D);
    Object::AddClassRecord(ClassIDs::WheelJoint2D, ClassIDs::AnchoredJoint2D, "WheelJoint2D", sizeof(WheelJoint2D),
                           &ProduceObject<WheelJoint2D>, false, ComponentCallbackTraitsOf<WheelJoint2D>());
}
