#pragma once

#include "Platform/PhysicsKit/NxJointDesc.h"

// How a degree of freedom of the six-axis joint moves.
enum NxD6JointMotion : int { NxD6MotionLocked = 0, NxD6MotionLimited = 1, NxD6MotionFree = 2 };
// Drive type bits: 1 towards the drive position or orientation, 2 towards the drive velocity.
enum NxD6JointDriveType : uint32_t { NxD6DrivePosition = 1, NxD6DriveVelocity = 2 };
// Six-axis flags: 1 the slerp drive turns all three angles, 2 gear (stored only).
enum NxD6JointFlag : uint32_t { NxD6SlerpDrive = 1, NxD6GearEnabled = 2 };
// Projection mode 0 none; projection is stored and read back, not simulated.
enum NxJointProjectionMode : int { NxJointProjectionNone = 0, NxJointProjectionPointMindist = 1 };

// One drive: its type bits, spring and damping, and the largest force it applies.
struct NxJointDriveDesc {
    uint32_t driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = NxJointDesc::kNoLimit;
};

// The six-axis joint: three linear motions along the axis, the normal and
// their cross product, twist about the axis, swing 1 about the normal and
// swing 2 about the third direction. Limited linear motions keep within the
// linear limit; limited angles within the twist limits and the swing limits.
struct NxD6JointDesc : NxJointDesc {
    NxD6JointDesc() : NxJointDesc(NxJointTypeD6) {}

    int xMotion = NxD6MotionFree, yMotion = NxD6MotionFree, zMotion = NxD6MotionFree;
    int swing1Motion = NxD6MotionFree, swing2Motion = NxD6MotionFree, twistMotion = NxD6MotionFree;
    NxJointLimitSoftDesc linearLimit;
    NxJointLimitSoftDesc swing1Limit;
    NxJointLimitSoftDesc swing2Limit;
    NxJointLimitSoftDesc twistLimitLow;
    NxJointLimitSoftDesc twistLimitHigh;
    NxJointDriveDesc xDrive, yDrive, zDrive;
    NxJointDriveDesc swingDrive, twistDrive, slerpDrive;
    NxVec3 drivePosition;
    NxQuat driveOrientation;
    NxVec3 driveLinearVelocity;
    NxVec3 driveAngularVelocity;
    int projectionMode = NxJointProjectionNone;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    float gearRatio = 1.0f;
    uint32_t flags = 0;

    // The joint part, motions 0..2, twist limits ordered within [-π, π],
    // swing limits within [0, π], non-negative limit values and drive values.
    bool isValid() const;
};
