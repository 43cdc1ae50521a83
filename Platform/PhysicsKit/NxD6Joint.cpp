/*
 * Maps a six-axis joint descriptor onto Bullet's spring constraint, where axes 0 to 2 are linear,
 * 3 is twist and 4 and 5 are the swings. The descriptor is the lasting state: makeConstraint
 * builds limits and drives from it, and the drive setters update it along with any live
 * constraint. Drive orientations are turned into three angles first, since Bullet takes a separate
 * target for each axis.
 */
#include "Platform/PhysicsKit/NxD6Joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/BulletConvert.h"
#include "Platform/PhysicsKit/NxScene.h"

using namespace bullet_convert;

namespace {

constexpr float kD6HalfTurn = 3.14159265358979f;
// Bullet's middle angle of the x-y-z order stays short of a quarter turn.
constexpr float kLargestSwing = 0.5f * kD6HalfTurn - 0.01f;

bool IsD6Motion(int motion) { return motion >= NxD6MotionLocked && motion <= NxD6MotionFree; }

// The sign of the value is left to the caller, because a twist limit may be negative while linear
// and swing limits may not.
bool IsValidSoftLimit(const NxJointLimitSoftDesc& limit)
{
    return std::isfinite(limit.value) && std::isfinite(limit.restitution) && std::isfinite(limit.spring) &&
           std::isfinite(limit.damping) && limit.restitution >= 0.0f && limit.restitution <= 1.0f &&
           limit.spring >= 0.0f && limit.damping >= 0.0f;
}

// The force limit may be infinite, so it is only compared with zero, which still rejects NaN;
// spring and damping must be finite.
bool IsValidD6Drive(const NxJointDriveDesc& drive)
{
    return drive.spring >= 0.0f && drive.damping >= 0.0f && drive.forceLimit >= 0.0f && std::isfinite(drive.spring) &&
           std::isfinite(drive.damping);
}

// The x-y-z angles of a rotation (x applied last), as the constraint measures them.
btVector3 D6AnglesOf(const NxQuat& orientation)
{
    btQuaternion q = ToBullet(orientation);
    // A zero rotation stands for none.
    if (q.length2() < 1e-12f)
        q = btQuaternion::getIdentity();
    const btMatrix3x3 m(q.normalized());
    // Rounding can push the element just past 1, where asin would give NaN. A quarter turn about z
    // has m[0][1] = -1 and m[0][0] = 0, which yields the angles 0, 0, π/2.
    const float y = std::asin(std::clamp(m[0][2], -1.0f, 1.0f));
    return {std::atan2(-m[1][2], m[2][2]), y, std::atan2(-m[0][1], m[0][0])};
}

void ApplyD6Drive(btGeneric6DofSpring2Constraint& constraint, int index, const NxJointDriveDesc& drive,
                float position, float velocity)
{
    // Both type bits may be set, giving the axis a spring and a motor together. A position drive
    // with neither spring nor damping is left out, as is a velocity drive without damping.
    if ((drive.driveType & NxD6DrivePosition) != 0 && (drive.spring > 0.0f || drive.damping > 0.0f)) {
        constraint.enableSpring(index, true);
        constraint.setStiffness(index, drive.spring);
        constraint.setDamping(index, drive.damping);
        constraint.setEquilibriumPoint(index, position);
    }
    if ((drive.driveType & NxD6DriveVelocity) != 0 && drive.damping > 0.0f) {
        constraint.enableMotor(index, true);
        constraint.setTargetVelocity(index, velocity);
        constraint.setMaxMotorForce(index, drive.forceLimit);
    }
}

}  // namespace

bool NxD6JointDesc::isValid() const
{
    if (!NxJointDesc::isValid())
        return false;
    for (int motion : {xMotion, yMotion, zMotion, swing1Motion, swing2Motion, twistMotion})
        if (!IsD6Motion(motion))
            return false;
    for (const NxJointLimitSoftDesc* limit : {&linearLimit, &swing1Limit, &swing2Limit, &twistLimitLow, &twistLimitHigh})
        if (!IsValidSoftLimit(*limit))
            return false;
    if (linearLimit.value < 0.0f || swing1Limit.value < 0.0f || swing1Limit.value > kD6HalfTurn || swing2Limit.value < 0.0f ||
        swing2Limit.value > kD6HalfTurn)
        return false;
    // Three comparisons bound both ends: with low at least -π, high at most π and low no greater
    // than high, neither can leave the range.
    if (twistLimitLow.value < -kD6HalfTurn || twistLimitHigh.value > kD6HalfTurn || twistLimitLow.value > twistLimitHigh.value)
        return false;
    for (const NxJointDriveDesc* drive : {&xDrive, &yDrive, &zDrive, &swingDrive, &twistDrive, &slerpDrive})
        if (!IsValidD6Drive(*drive))
            return false;
    return drivePosition.isFinite() && driveOrientation.isFinite() && driveLinearVelocity.isFinite() &&
           driveAngularVelocity.isFinite();
}

NxD6Joint::NxD6Joint(NxScene& scene, const NxD6JointDesc& desc) : NxJoint(scene)
{
    // makeConstraint reads m_Desc, so it has to be filled before a constraint is built.
    m_Desc = desc;
    loadCommon(desc);
}

void NxD6Joint::saveToDesc(NxD6JointDesc& desc) const
{
    // The copy comes first so that it cannot overwrite what saveCommon puts into the descriptor.
    desc = m_Desc;
    saveCommon(desc);
}

void NxD6Joint::loadFromDesc(const NxD6JointDesc& desc)
{
    // Checked before anything is assigned, so a refused descriptor leaves the joint's settings as
    // they were.
    if (!desc.isValid()) {
        getScene()->reportError(NxErrorInvalidParameter, "NxD6Joint::loadFromDesc: the descriptor is invalid",
                                __FILE__, __LINE__);
        return;
    }
    m_Desc = desc;
    loadCommon(desc);
}

void NxD6Joint::setDriveOrientation(const NxQuat& orientation)
{
    if (!orientation.isFinite())
        return;
    m_Desc.driveOrientation = orientation;
    // Without a live constraint the stored orientation is enough, as makeConstraint applies it
    // later. The cast holds because makeConstraint builds no other type.
    if (auto* sixAxis = static_cast<btGeneric6DofSpring2Constraint*>(constraint())) {
        const btVector3 angles = D6AnglesOf(orientation);
        for (int i = 0; i < 3; ++i)
            sixAxis->setEquilibriumPoint(3 + i, angles[i]);
    }
}

void NxD6Joint::setDrivePosition(const NxVec3& position)
{
    // A position that is not finite is ignored without a report, and the old target stays.
    if (!position.isFinite())
        return;
    m_Desc.drivePosition = position;
    if (auto* sixAxis = static_cast<btGeneric6DofSpring2Constraint*>(constraint()))
        for (int i = 0; i < 3; ++i)
            sixAxis->setEquilibriumPoint(i, ToBullet(position)[i]);
}

std::unique_ptr<btTypedConstraint> NxD6Joint::makeConstraint()
{
    std::unique_ptr<btGeneric6DofSpring2Constraint> sixAxis = makeSixAxis();
    const int linear[3] = {m_Desc.xMotion, m_Desc.yMotion, m_Desc.zMotion};
    // A free axis matches neither branch and keeps the state makeSixAxis gave it.
    for (int i = 0; i < 3; ++i) {
        if (linear[i] == NxD6MotionLocked)
            sixAxis->setLimit(i, 0.0f, 0.0f);
        else if (linear[i] == NxD6MotionLimited) {
            sixAxis->setLimit(i, -m_Desc.linearLimit.value, m_Desc.linearLimit.value);
            applySoftLimit(*sixAxis, i, m_Desc.linearLimit);
        }
    }
    if (m_Desc.twistMotion == NxD6MotionLocked)
        sixAxis->setLimit(3, 0.0f, 0.0f);
    else if (m_Desc.twistMotion == NxD6MotionLimited) {
        sixAxis->setLimit(3, m_Desc.twistLimitLow.value, m_Desc.twistLimitHigh.value);
        // The softness of the whole twist axis comes from the low limit; the high limit supplies
        // only its angle.
        applySoftLimit(*sixAxis, 3, m_Desc.twistLimitLow);
    }
    const int swingMotion[2] = {m_Desc.swing1Motion, m_Desc.swing2Motion};
    const NxJointLimitSoftDesc* swingLimit[2] = {&m_Desc.swing1Limit, &m_Desc.swing2Limit};
    for (int i = 0; i < 2; ++i) {
        if (swingMotion[i] == NxD6MotionLocked)
            sixAxis->setLimit(4 + i, 0.0f, 0.0f);
        else if (swingMotion[i] == NxD6MotionLimited) {
            // A valid swing limit may reach π, but the constraint's angles cannot: a limit of 2.0
            // is cut to about 1.56, and the range is symmetric about zero.
            const float value = std::min(swingLimit[i]->value, kLargestSwing);
            sixAxis->setLimit(4 + i, -value, value);
            applySoftLimit(*sixAxis, 4 + i, *swingLimit[i]);
        }
    }
    applyDrives(*sixAxis);
    return sixAxis;
}

void NxD6Joint::applyDrives(btGeneric6DofSpring2Constraint& sixAxis) const
{
    const NxJointDriveDesc* linear[3] = {&m_Desc.xDrive, &m_Desc.yDrive, &m_Desc.zDrive};
    const btVector3 position = ToBullet(m_Desc.drivePosition), velocity = ToBullet(m_Desc.driveLinearVelocity);
    for (int i = 0; i < 3; ++i)
        ApplyD6Drive(sixAxis, i, *linear[i], position[i], velocity[i]);
    const bool slerp = (m_Desc.flags & NxD6SlerpDrive) != 0;
    // With the slerp flag one drive serves all three angles; otherwise twist drives axis 3 and the
    // swing drive serves both 4 and 5.
    const NxJointDriveDesc* angular[3] = {slerp ? &m_Desc.slerpDrive : &m_Desc.twistDrive,
                                          slerp ? &m_Desc.slerpDrive : &m_Desc.swingDrive,
                                          slerp ? &m_Desc.slerpDrive : &m_Desc.swingDrive};
    const btVector3 angles = D6AnglesOf(m_Desc.driveOrientation), spin = ToBullet(m_Desc.driveAngularVelocity);
    for (int i = 0; i < 3; ++i)
        ApplyD6Drive(sixAxis, 3 + i, *angular[i], angles[i], spin[i]);
}

void NxD6Joint::refreshFrames()
{
    // Needs a live constraint, as there is no null check. Only the frames are replaced; limits and
    // drives stay as built.
    static_cast<btGeneric6DofSpring2Constraint*>(constraint())->setFrames(frameInBody(0), frameInBody(1));
}
