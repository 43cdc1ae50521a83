/*
 * Turns stored settings into a Box2D prismatic joint and carries the held angle from one build to
 * the next. The three transfer passes share one field template, so their layouts cannot drift
 * apart. Create copies the settings into the definition, so later changes wait for a rebuild.
 * Destroy(false) saves the reference angle that the following Create uses, while Destroy(true)
 * makes that Create measure the bodies afresh.
 */
#include "Runtime/physics/2d/SliderJoint2D.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include <box2d/b2_prismatic_joint.h>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {
constexpr int32_t kSliderTypeVersion = 2;
}  // namespace

SliderJoint2D::SliderJoint2D(MemoryLabel label, ObjectCreationMode mode) : AnchoredJoint2D(label, mode) {}

ClassID SliderJoint2D::GetClassID() const { return ClassIDs::SliderJoint2D; }

// Leaves the saved angle alone: Destroy is what sets or drops it.
void SliderJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_Angle = 0.0f;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Angle = ClampJointValue(m_Angle, -kMaxJointValue, kMaxJointValue);
    m_Motor.motorSpeed = ClampJointValue(m_Motor.motorSpeed, -kMaxJointValue, kMaxJointValue);
    m_Motor.maximumMotorForce = ClampJointValue(m_Motor.maximumMotorForce, 0.0f, kMaxJointValue);
    JointTranslationLimits2D& limits = m_TranslationLimits;
    limits.lowerTranslation = ClampJointValue(limits.lowerTranslation, -kMaxJointValue, kMaxJointValue);
    limits.upperTranslation = ClampJointValue(limits.upperTranslation, -kMaxJointValue, kMaxJointValue);
    // Runs after both ends are clamped, so the raised limit stays in range: 5 and 2 become 5 and
    // 5.
    if (limits.upperTranslation < limits.lowerTranslation)
        limits.upperTranslation = limits.lowerTranslation;
}

template <class TransferT>
void SliderJoint2D::TransferFields(TransferT& transfer)
{
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kSliderTypeVersion);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // The bool takes one byte; the padding brings the motor to a 4-byte boundary, in reading as in
    // writing.
    transfer.AlignTo4();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.AlignTo4();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
}

void SliderJoint2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    AnchoredJoint2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void SliderJoint2D::TransferRead(BinaryReadTransfer& transfer)
{
    AnchoredJoint2D::TransferRead(transfer);
    TransferFields(transfer);
}

void SliderJoint2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    AnchoredJoint2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void SliderJoint2D::Create()
{
    b2PrismaticJointDef definition;
    if (!ScaledAnchors(definition.localAnchorA, definition.localAnchorB))
        return;
    // At 90 degrees the axis is about (0, 1) in the own body's frame. Whole turns give the same
    // axis, so the angle needs no wrapping.
    const float axisAngle = m_Angle * kDegreesToRadians;
    definition.localAxisA.Set(std::cos(axisAngle), std::sin(axisAngle));
    // A rebuild must reuse the saved angle, or a body turned in the meantime would be held at its
    // new angle.
    definition.referenceAngle = m_HasSavedAngle ? m_SavedAngle : RelativeAngle();
    definition.enableLimit = m_UseLimits;
    definition.lowerTranslation = m_TranslationLimits.lowerTranslation;
    definition.upperTranslation = m_TranslationLimits.upperTranslation;
    // The setters do not order the limits, and Box2D requires lower <= upper. Limits of 3 and 1
    // become 1 and 3 here, whereas CheckConsistency would make them 3 and 3.
    if (definition.lowerTranslation > definition.upperTranslation)
        std::swap(definition.lowerTranslation, definition.upperTranslation);
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.maximumMotorForce;
    // The speed takes the angular conversion too, although the motor slides.
    definition.motorSpeed = m_Motor.motorSpeed * kDegreesToRadians;
    CreateJointFromDefinition(definition);
}

void SliderJoint2D::Destroy(bool forget)
{
    if (forget) {
        m_HasSavedAngle = false;
    } else if (GetJoint() != nullptr) {
        // Read while the joint still exists. The cast holds because Create builds a prismatic
        // joint; without a joint, an earlier saved angle stays.
        m_SavedAngle = static_cast<b2PrismaticJoint*>(GetJoint())->GetReferenceAngle();
        m_HasSavedAngle = true;
    }
    AnchoredJoint2D::Destroy(forget);
}

void DeclareSliderJoint2DClass()
{
    Object::DeclareBaseClass(ClassIDs::AnchoredJoint2D);
    Object::AddClassRecord(ClassIDs::SliderJoint2D, ClassIDs::AnchoredJoint2D, "SliderJoint2D", sizeof(SliderJoint2D),
                           &ProduceObject<SliderJoint2D>, false, ComponentCallbackTraitsOf<SliderJoint2D>());
}
