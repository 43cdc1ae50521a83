/*
 * Expresses a character joint as a kit D6 joint with locked translation, limited twist and swing,
 * and a slerp drive towards a target rotation. Build fills the complete descriptor from the stored
 * fields, whereas SetEnableCollision and RefreshFrames read the live joint back, change one part
 * and load it again. ComputeWorldFrame also records the configuration rotation, which
 * ApplyDriveOrientation needs to express the target in the joint's frame, so the frame has to be
 * computed before the drive target is set.
 */
#include "Runtime/physics/CharacterJoint.h"

#include <algorithm>
#include <utility>

#include "Platform/PhysicsKit/NxD6Joint.h"
#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kSwingAxisMetaFlags = 0x200000;

// A soft limit with its angle in radians.
NxJointLimitSoftDesc CharacterAngularLimit(const SoftJointLimit& limit, float radians)
{
    return {radians, limit.bounciness, limit.spring, limit.damper};
}

// Applied after each SaveLiveJoint here, so that the three angular motions are limited whatever
// the descriptor held when read back.
void LimitCharacterAngles(NxD6JointDesc& desc)
{
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = NxD6MotionLimited;
}

}  // namespace

CharacterJoint::CharacterJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

ClassID CharacterJoint::GetClassID() const { return ClassIDs::CharacterJoint; }

void CharacterJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    // Twist limits are signed ends of a range, swing limits are sizes and start at 0: -200 becomes
    // -180 for twist, -10 becomes 0 for swing. A low end above the high one is left alone here;
    // Build sorts the pair.
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::Reset()
{
    Joint::Reset();
    m_DriveSpring = 50.0f;
    m_DriveDamper = 5.0f;
    m_DriveMaximumForce = 20.0f;
    m_LowTwistLimit = SoftJointLimit{-20.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f};
    m_Swing1Limit = SoftJointLimit{40.0f};
    m_Swing2Limit = SoftJointLimit{0.0f};
}

template <class TransferT>
void CharacterJoint::TransferFields(TransferT& transfer)
{
    // This order is the stored layout for writing, reading and the type tree: the shared joint
    // parts enclose this class's own fields.
    TransferConnectedBody(transfer);
    TransferAnchorBlock(transfer);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", kSwingAxisMetaFlags);
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}

void CharacterJoint::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void CharacterJoint::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void CharacterJoint::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    // The connected body is the one reference remapped here; the limits and axes are plain values.
    TransferConnectedBody(transfer);
}

void CharacterJoint::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void CharacterJoint::SetEnableCollision(bool value)
{
    // A live joint is edited in place through its descriptor; otherwise the value is only stored
    // by the base call below, which runs in both cases.
    if (IsSimulating()) {
        NxD6JointDesc desc;
        SaveLiveJoint(desc);
        LimitCharacterAngles(desc);
        if (value)
            desc.jointFlags |= NxJointCollisionEnabled;
        else
            desc.jointFlags &= ~static_cast<uint32_t>(NxJointCollisionEnabled);
        LoadOrCreate(desc);
    }
    Joint::SetEnableCollision(value);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    RefreshFrames(kJointFrameAxes);
}

void CharacterJoint::ComputeWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Vector3f localAxis = m_Axis;
    // An axis shorter than about 0.003 has no usable direction, so local X stands in for it. The
    // stored m_Axis is not changed.
    if (SqrMagnitude(localAxis) < 1e-5f)
        localAxis = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f swing = m_SwingAxis;
    // Makes both unit length and the swing perpendicular to the axis: axis (1, 0, 0) with swing
    // (1, 1, 0) gives swing (0, 1, 0). The rotation matrix below needs such a pair.
    OrthoNormalize(localAxis, swing);
    const Transform& transform = *GetOwnTransform();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(localAxis);
    normal = transform.TransformDirection(swing);
    Matrix33f frame;
    frame.SetColumn(0, axis);
    frame.SetColumn(1, normal);
    frame.SetColumn(2, Cross(axis, normal));
    // What remains of the joint frame's rotation once the object's own is taken out. With axis X
    // and swing Y the two are equal and this is the identity.
    m_ConfigurationRotation = QuaternionFromRotationMatrix(frame) * Conjugate(transform.GetRotation());
}

void CharacterJoint::Build()
{
    NxD6JointDesc desc;
    // Starting from the live joint keeps the descriptor values that Build doesn't set itself.
    if (IsSimulating())
        SaveLiveJoint(desc);
    desc.xMotion = desc.yMotion = desc.zMotion = NxD6MotionLocked;
    NxJointLimitSoftDesc low = CharacterAngularLimit(m_LowTwistLimit, DegreesToRadians(m_LowTwistLimit.limit));
    NxJointLimitSoftDesc high = CharacterAngularLimit(m_HighTwistLimit, DegreesToRadians(m_HighTwistLimit.limit));
    // The kit gets an ordered range even if the fields are reversed: low 70 and high -20 become
    // -20 to 70. Each end takes its bounciness, spring and damper along, and the stored fields
    // stay as they were.
    if (low.value > high.value)
        std::swap(low, high);
    desc.twistLimitLow = low;
    desc.twistLimitHigh = high;
    desc.swing1Limit = CharacterAngularLimit(m_Swing1Limit, DegreesToRadians(m_Swing1Limit.limit));
    desc.swing2Limit = CharacterAngularLimit(m_Swing2Limit, DegreesToRadians(m_Swing2Limit.limit));
    LimitCharacterAngles(desc);
    desc.driveAngularVelocity = ToNx(m_TargetAngularVelocity);
    desc.flags = NxD6SlerpDrive;
    // With the rotation drive off the drive type is 0, but spring, damper and maximum force are
    // still filled in.
    const NxJointDriveDesc drive{m_RotationDriveEnabled ? NxD6DrivePosition : 0u, m_DriveSpring, m_DriveDamper,
                                 m_DriveMaximumForce};
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = drive;
    if (!CompleteDescriptor(desc, 0))
        return;
    LoadOrCreate(desc);
    // Must follow LoadOrCreate, since the orientation is handed to an existing joint. The present
    // rotation becomes the new target, replacing an earlier one.
    SetTargetRotation(GetOwnTransform()->GetRotation());
}

void CharacterJoint::RefreshFrames(int flags)
{
    if (!CanRefresh())
        return;
    NxD6JointDesc desc;
    // Limits and drive come back from the live joint, so only the frame parts named by the flags
    // are worked out again.
    SaveLiveJoint(desc);
    LimitCharacterAngles(desc);
    FillLocalFrames(desc, flags, 0);
    LoadOrCreate(desc);
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    const float length = Magnitude(rotation);
    // Scaled to unit length because ApplyDriveOrientation uses the conjugate as the inverse, which
    // holds for unit quaternions only. Near zero length the division is avoided and a default
    // quaternion used.
    m_TargetRotation = length < 1e-5f ? Quaternionf() : rotation / length;
    ApplyDriveOrientation();
}

void CharacterJoint::ApplyDriveOrientation()
{
    // Without a live D6 joint the target just stays stored.
    if (m_Joint == nullptr || m_Joint->isD6Joint() == nullptr)
        return;
    const Quaternionf& c = m_ConfigurationRotation;
    // Turns the inverse of the target into the joint's frame by wrapping it in the configuration
    // rotation. When that is the identity, the result is simply the target's conjugate.
    m_Joint->isD6Joint()->setDriveOrientation(ToNx(c * Conjugate(m_TargetRotation) * Conjugate(c)));
}

void DeclareCharacterJointClass()
{
    Object::DeclareBaseClass(ClassIDs::Joint);
    Object::AddClassRecord(ClassIDs::CharacterJoint, ClassIDs::Joint, "CharacterJoint", sizeof(CharacterJoint),
                           &ProduceObject<CharacterJoint>, false, ComponentCallbackTraitsOf<CharacterJoint>());
}
