/*
 * Maps the component's spring, motor and limits onto the kit's revolute joint. Build translates
 * the stored settings, with angles in degrees, into a descriptor in radians, and the base class
 * completes it and loads or creates the joint. The stored values themselves are never clamped or
 * reordered; that happens only on the way into the descriptor.
 */
#include "Runtime/physics/HingeJoint.h"

#include <utility>

#include "Platform/PhysicsKit/NxRevoluteJointDesc.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

constexpr char kHingeLimitsOutOfBounds[] =
    "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.";

// The limit within a full turn either way; a value outside is logged.
float ClampedHingeLimit(float degrees)
{
    // A limit of -400 becomes -360 and 400 becomes 360; exactly -360 or 360 passes without a
    // message.
    if (degrees < -360.0f) {
        ReportLogEntry(kHingeLimitsOutOfBounds, 0, "", __LINE__, kLogModeError, 0, 0);
        return -360.0f;
    }
    if (degrees > 360.0f) {
        ReportLogEntry(kHingeLimitsOutOfBounds, 0, "", __LINE__, kLogModeError, 0, 0);
        return 360.0f;
    }
    return degrees;
}

}  // namespace

HingeJoint::HingeJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

ClassID HingeJoint::GetClassID() const { return ClassIDs::HingeJoint; }

template <class TransferT>
void HingeJoint::TransferFields(TransferT& transfer)
{
    TransferConnectedBody(transfer);
    TransferAnchorBlock(transfer);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // Each flag is followed by alignment, so the structure after it starts on a 4-byte boundary;
    // reading and writing must both do this to stay in step.
    transfer.AlignTo4();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.AlignTo4();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.AlignTo4();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}

void HingeJoint::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void HingeJoint::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void HingeJoint::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    // Spring, motor and limits are plain settings without references, so only the connected body
    // needs remapping.
    TransferConnectedBody(transfer);
}

void HingeJoint::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void HingeJoint::SetEnableCollision(bool value)
{
    NxRevoluteJointDesc desc;
    // Uses the same descriptor type as Build, and runs before the base class takes the new value.
    PushCollisionFlag(desc, value);
    Joint::SetEnableCollision(value);
}

void HingeJoint::Build()
{
    NxRevoluteJointDesc desc;
    if (IsSimulating())
        SaveLiveJoint(desc);
    // Speeds are stored in degrees and handed over in radians, so 180 becomes about 3.14; the
    // motor's force is passed as it is.
    desc.motor.velTarget = DegreesToRadians(m_Motor.targetVelocity);
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = static_cast<uint32_t>(m_Motor.freeSpin);

    // Clamping works in degrees and therefore has to come before the conversion.
    const float minimum = DegreesToRadians(ClampedHingeLimit(m_Limits.min));
    const float maximum = DegreesToRadians(ClampedHingeLimit(m_Limits.max));
    // Bounce and hardness travel with their angle. With min 90 and max -45 the swap makes -45 the
    // low limit, still with maxBounce and maxHardness, and 90 the high one with minBounce and
    // minHardness.
    NxJointLimitDesc low{minimum, m_Limits.minBounce, m_Limits.minHardness};
    NxJointLimitDesc high{maximum, m_Limits.maxBounce, m_Limits.maxHardness};
    // The low limit is always the smaller angle.
    if (minimum > maximum)
        std::swap(low, high);
    desc.limit.low = low;
    desc.limit.high = high;

    desc.spring.spring = m_Spring.spring;
    desc.spring.damper = m_Spring.damper;
    desc.spring.targetValue = DegreesToRadians(m_Spring.targetPosition);
    // Motor, limit and spring values are filled in whether used or not; these bits alone say which
    // apply. Limits and spring on with the motor off gives the limit and spring bits combined.
    desc.flags = (m_UseLimits ? NxRevoluteLimitEnabled : 0u) | (m_UseMotor ? NxRevoluteMotorEnabled : 0u) |
                 (m_UseSpring ? NxRevoluteSpringEnabled : 0u);
    if (CompleteDescriptor(desc, 0))
        LoadOrCreate(desc);
}

void HingeJoint::RefreshFrames(int flags)
{
    // Without a joint that can be refreshed, the call does nothing.
    if (!CanRefresh())
        return;
    NxRevoluteJointDesc desc;
    RefreshLiveFrames(desc, flags, 0);
}

void DeclareHingeJointClass()
{
    Object::DeclareBaseClass(ClassIDs::Joint);
    Object::AddClassRecord(ClassIDs::HingeJoint, ClassIDs::Joint, "HingeJoint", sizeof(HingeJoint),
                           &ProduceObject<HingeJoint>, false, ComponentCallbackTraitsOf<HingeJoint>());
}
