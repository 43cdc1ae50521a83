/*
 * Turns the stored motions, limits, drives and targets into a six-axis kit joint between two
 * bodies. Reset and the transfer methods fill the fields, and Build copies them through
 * FillD6Descriptor into a descriptor that is then completed and loaded or created. Most setters
 * here only store, so their values reach the kit at the next Build; changing the secondary axis
 * also refreshes the frames at once. ComputeWorldFrame supplies the anchor and axes from the
 * owner's transform.
 */
#include "Runtime/physics/ConfigurableJoint.h"

#include <utility>

#include "Platform/PhysicsKit/NxD6JointDesc.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/PhysicsConversions.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kConfigurableVectorMetaFlags = 0x200000;
// The largest finite float, so a drive with this maximum force is in effect not capped.
constexpr float kNoForceLimit = 3.4028235e38f;

// Takes the value separately from the limit because linear limits are passed as stored while
// angular ones must first be converted to radians.
NxJointLimitSoftDesc ConfigurableKitLimit(const SoftJointLimit& limit, float value)
{
    return {value, limit.bounciness, limit.spring, limit.damper};
}

NxJointDriveDesc ConfigurableKitDrive(const JointDrive& drive)
{
    return {static_cast<uint32_t>(drive.mode), drive.positionSpring, drive.positionDamper, drive.maximumForce};
}

// A drive without effect: mode 0 and no spring or damper, so the high force cap has nothing to act
// on.
JointDrive FreeConfigurableDrive() { return {0, 0.0f, 0.0f, kNoForceLimit}; }

}  // namespace

ConfigurableJoint::ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

ClassID ConfigurableJoint::GetClassID() const { return ClassIDs::ConfigurableJoint; }

void ConfigurableJoint::Reset()
{
    Joint::Reset();
    // With the three linear and three angular motions free, a reset joint holds the bodies in no
    // direction until a motion is locked or limited.
    m_XMotion = m_YMotion = m_ZMotion = NxD6MotionFree;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = NxD6MotionFree;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = FreeConfigurableDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_TargetRotation = Quaternionf();
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

// The order of these calls is the stored layout, shared by writing, reading and the type tree;
// moving, adding or removing a line changes how existing data is read. The joint's own parts
// surround this class's fields: connected body and anchor block first, tail last.
template <class TransferT>
void ConfigurableJoint::TransferFields(TransferT& transfer)
{
    TransferConnectedBody(transfer);
    TransferAnchorBlock(transfer);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", kConfigurableVectorMetaFlags);
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition", kConfigurableVectorMetaFlags);
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity", kConfigurableVectorMetaFlags);
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation", kConfigurableVectorMetaFlags);
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity", kConfigurableVectorMetaFlags);
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // Pads after the two flags so that the joint's tail starts on a four-byte boundary.
    transfer.AlignTo4();
    TransferTail(transfer);
}

void ConfigurableJoint::TransferWrite(BinaryWriteTransfer& transfer)
{
    // Starts from Component and skips Joint, because TransferFields places the joint's parts
    // itself. Going through Joint as well would risk transferring them twice.
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void ConfigurableJoint::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void ConfigurableJoint::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    // Passes just the connected body: the motions, limits, drives and targets are plain values
    // with no reference to remap. A reference field added to this class would have to be passed
    // here too.
    TransferConnectedBody(transfer);
}

void ConfigurableJoint::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// Stores the six values without touching a live joint; the next Build applies them.
void ConfigurableJoint::SetMotions(const Motions& motions)
{
    m_XMotion = motions.x;
    m_YMotion = motions.y;
    m_ZMotion = motions.z;
    m_AngularXMotion = motions.angularX;
    m_AngularYMotion = motions.angularY;
    m_AngularZMotion = motions.angularZ;
}

void ConfigurableJoint::SetAngularXLimits(const SoftJointLimit& low, const SoftJointLimit& high)
{
    // Kept as given, even when low exceeds high; FillD6Descriptor puts the pair in order for the
    // kit.
    m_LowAngularXLimit = low;
    m_HighAngularXLimit = high;
}

void ConfigurableJoint::SetProjection(int32_t mode, float distance, float angle)
{
    m_ProjectionMode = mode;
    m_ProjectionDistance = distance;
    m_ProjectionAngle = angle;
}

void ConfigurableJoint::SetEnableCollision(bool value)
{
    NxD6JointDesc desc;
    PushCollisionFlag(desc, value);
    Joint::SetEnableCollision(value);
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    // Stored before the refresh, because ComputeWorldFrame takes the normal from this field.
    m_SecondaryAxis = axis;
    RefreshFrames(kJointFrameAxes);
}

void ConfigurableJoint::ComputeWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    axis = m_Axis;
    // Squared length 1e-5 means a length of about 0.0032: an axis of (0.003, 0, 0) squares to 9e-6
    // and is replaced by X, while (0.004, 0, 0) squares to 1.6e-5 and stays. m_Axis itself is not
    // changed.
    if (SqrMagnitude(axis) < 1e-5f)
        axis = Vector3f(1.0f, 0.0f, 0.0f);
    normal = m_SecondaryAxis;
    // Keeps the direction of the axis and bends the normal to fit: axis (1, 0, 0) with secondary
    // axis (1, 1, 0) gives normal (0, 1, 0).
    OrthoNormalize(axis, normal);
    const Transform& transform = *GetOwnTransform();
    anchor = transform.TransformPoint(m_Anchor);
    // The world-space option concerns the two directions only; the anchor has already been taken
    // through the transform and is local in both cases.
    if (m_ConfiguredInWorldSpace)
        return;
    axis = transform.TransformDirection(axis);
    normal = transform.TransformDirection(normal);
}

void ConfigurableJoint::FillD6Descriptor(NxD6JointDesc& desc) const
{
    desc.xMotion = m_XMotion;
    desc.yMotion = m_YMotion;
    desc.zMotion = m_ZMotion;
    desc.twistMotion = m_AngularXMotion;
    desc.swing1Motion = m_AngularYMotion;
    desc.swing2Motion = m_AngularZMotion;
    // A distance, hence no conversion, unlike the angular limits below.
    desc.linearLimit = ConfigurableKitLimit(m_LinearLimit, m_LinearLimit.limit);
    NxJointLimitSoftDesc low = ConfigurableKitLimit(m_LowAngularXLimit, DegreesToRadians(m_LowAngularXLimit.limit));
    NxJointLimitSoftDesc high = ConfigurableKitLimit(m_HighAngularXLimit, DegreesToRadians(m_HighAngularXLimit.limit));
    // The kit needs the lower twist limit first. Low 30 and high -20 degrees become 0.524 and
    // -0.349 radians and change places. Whole limits are swapped, so each angle keeps its own
    // spring, damper and bounciness.
    if (low.value > high.value)
        std::swap(low, high);
    desc.twistLimitLow = low;
    desc.twistLimitHigh = high;
    desc.swing1Limit = ConfigurableKitLimit(m_AngularYLimit, DegreesToRadians(m_AngularYLimit.limit));
    desc.swing2Limit = ConfigurableKitLimit(m_AngularZLimit, DegreesToRadians(m_AngularZLimit.limit));
    desc.xDrive = ConfigurableKitDrive(m_XDrive);
    desc.yDrive = ConfigurableKitDrive(m_YDrive);
    desc.zDrive = ConfigurableKitDrive(m_ZDrive);
    desc.swingDrive = ConfigurableKitDrive(m_AngularYZDrive);
    desc.twistDrive = ConfigurableKitDrive(m_AngularXDrive);
    desc.slerpDrive = ConfigurableKitDrive(m_SlerpDrive);
    desc.projectionMode = m_ProjectionMode;
    desc.projectionDistance = m_ProjectionDistance;
    desc.projectionAngle = DegreesToRadians(m_ProjectionAngle);
    // Any non-zero mode selects the single slerp drive for rotation; with 0 the kit uses the
    // separate swing and twist drives. All three are filled in regardless.
    desc.flags = m_RotationDriveMode != 0 ? NxD6SlerpDrive : 0u;
    desc.drivePosition = ToNx(m_TargetPosition);
    desc.driveOrientation = ToNx(m_TargetRotation);
    desc.driveLinearVelocity = ToNx(m_TargetVelocity);
    desc.driveAngularVelocity = ToNx(m_TargetAngularVelocity);
}

// The frames are written for each actor's own slot, so a swapped joint needs
// no exchange of sides afterwards.
void ConfigurableJoint::Build()
{
    // The live joint's state goes in first and the fields are written over it, so the component's
    // settings win. In the opposite order, changed settings would be replaced by the old ones.
    NxD6JointDesc desc;
    if (IsSimulating())
        SaveLiveJoint(desc);
    FillD6Descriptor(desc);
    // When the descriptor cannot be completed, nothing is loaded or created.
    if (CompleteDescriptor(desc, OwnSide()))
        LoadOrCreate(desc);
}

void ConfigurableJoint::RefreshFrames(int flags)
{
    // Updates frames without calling FillD6Descriptor, so limits, motions or drives stored since
    // the last Build still wait for the next one.
    if (!CanRefresh())
        return;
    NxD6JointDesc desc;
    RefreshLiveFrames(desc, flags, OwnSide());
}

void DeclareConfigurableJointClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::Joint);
    Object::AddClassRecord(ClassIDs::ConfigurableJoint, ClassIDs::Joint, "ConfigurableJoint",
                           sizeof(ConfigurableJoint), &ProduceObject<ConfigurableJoint>, false,
                           ComponentCallbackTraitsOf<ConfigurableJoint>());
}
