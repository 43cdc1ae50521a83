/*
 * Turns a hinge's stored motor, limits and connection into a Box2D revolute joint, converting
 * degrees to radians on the way. Deserialized or script-set values only change fields; Create
 * reads them when the base class's Recreate runs, after Destroy has removed the old joint. The two
 * methods share the saved reference angle: Destroy records it from the live joint and the next
 * Create reuses it.
 */
#include "Runtime/physics/2d/HingeJoint2D.h"

#include <utility>

#include <box2d/b2_body.h>
#include <box2d/b2_revolute_joint.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

HingeJoint2D::HingeJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

ClassID HingeJoint2D::GetClassID() const { return ClassIDs::HingeJoint2D; }

void HingeJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimit2D();
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    // Only the stored values are bounded here, still in degrees; a lower angle above the upper one
    // is left as it is, since Create sorts the pair.
    m_Motor.motorSpeed = ClampJointValue(m_Motor.motorSpeed, -kMaxJointValue, kMaxJointValue);
    m_Motor.maximumMotorForce = ClampJointValue(m_Motor.maximumMotorForce, 0.0f, kMaxJointValue);
    m_AngleLimits.lowerAngle = ClampJointValue(m_AngleLimits.lowerAngle, -kMaxJointValue, kMaxJointValue);
    m_AngleLimits.upperAngle = ClampJointValue(m_AngleLimits.upperAngle, -kMaxJointValue, kMaxJointValue);
}

template <class TransferT>
void HingeJoint2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // A bool takes one byte, so the stream is padded before the floats that follow; the same
    // padding must hold for writing, reading and the type tree, which is why all three share this
    // template.
    transfer.AlignTo4();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.AlignTo4();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

void HingeJoint2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void HingeJoint2D::TransferRead(BinaryReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void HingeJoint2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AnchoredJoint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void HingeJoint2D::Create()
{
    b2RevoluteJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    // With limits of 0 to 90 degrees, a hinge rebuilt while open at 40 would otherwise take 40 as
    // its new zero and gain a further 90 degrees of travel.
    definition.referenceAngle = m_HasSavedAngle ? m_SavedAngle : RelativeAngle();
    definition.enableLimit = m_UseLimits;
    definition.lowerAngle = m_AngleLimits.lowerAngle * kDegreesToRadians;
    definition.upperAngle = m_AngleLimits.upperAngle * kDegreesToRadians;
    // Box2D expects the lower limit not to exceed the upper. Stored limits of 90 and -30 become
    // about 1.571 and -0.524 radians and are exchanged here, in the definition only.
    if (definition.lowerAngle > definition.upperAngle)
        std::swap(definition.lowerAngle, definition.upperAngle);
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.motorSpeed * kDegreesToRadians;
    definition.maxMotorTorque = m_Motor.maximumMotorForce;
    CreateJointFromDefinition(definition);
}

void HingeJoint2D::Destroy(bool forget)
{
    // The angle has to be read before the base call frees the joint. With no joint and no
    // forgetting, an angle saved earlier stays, so destroying twice in a row loses nothing.
    if (forget) {
        m_HasSavedAngle = false;
    } else if (GetJoint() != nullptr) {
        m_SavedAngle = static_cast<b2RevoluteJoint*>(GetJoint())->GetReferenceAngle();
        m_HasSavedAngle = true;
    }
    AnchoredJoint2D::Destroy(forget);
}

void DeclareHingeJoint2DClass()
{
    Object::DeclareBaseClass(ClassIDs::AnchoredJoint2D);
    Object::AddClassRecord(ClassIDs::HingeJoint2D, ClassIDs::AnchoredJoint2D, "HingeJoint2D", sizeof(HingeJoint2D),
                           &ProduceObject<HingeJoint2D>, false, ComponentCallbackTraitsOf<HingeJoint2D>());
}
