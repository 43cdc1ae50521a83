#pragma once

#include "Platform/PhysicsKit/NxJointDesc.h"

// Revolute flags: 1 limits, 2 motor, 4 spring.
enum NxRevoluteJointFlag : uint32_t {
    NxRevoluteLimitEnabled = 1,
    NxRevoluteMotorEnabled = 2,
    NxRevoluteSpringEnabled = 4
};

// The low and high angle of a revolute joint.
struct NxJointLimitPairDesc {
    NxJointLimitDesc low;
    NxJointLimitDesc high;
};

// A hinge: side 1 turns about the axis relative to side 0, the angle counted
// from the normal. Limits, motor and spring act on that angle while their flag is set.
struct NxRevoluteJointDesc : NxJointDesc {
    NxRevoluteJointDesc() : NxJointDesc(NxJointTypeRevolute) {}

    NxJointLimitPairDesc limit;
    NxMotorDesc motor;
    NxSpringDesc spring;
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;
    uint32_t flags = 0;
    int projectionMode = 0;

    // The joint part, limits ordered within [-2π, 2π], non-negative motor force, spring and damper.
    bool isValid() const;
};
