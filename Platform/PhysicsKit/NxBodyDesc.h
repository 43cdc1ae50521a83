#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"

// Body flag bits the kit acts on; other bits are kept as given.
enum NxBodyFlag : uint32_t {
    NxBodyDisableGravity = 0x1,
    NxBodyFrozenPosX = 0x2,
    NxBodyFrozenPosY = 0x4,
    NxBodyFrozenPosZ = 0x8,
    NxBodyFrozenRotX = 0x10,
    NxBodyFrozenRotY = 0x20,
    NxBodyFrozenRotZ = 0x40,
    NxBodyFrozen = 0x7E,
    NxBodyKinematic = 0x80,  // moved only by poses and targets; forces do not act
};

// The wake-up counter the kit gives a woken actor, in seconds: an actor at
// rest falls asleep when it runs out.
constexpr float kNxDefaultWakeUpCounter = 0.4f;

// The dynamic part of an actor descriptor; also what NxActor::saveBodyToDesc
// reads back. Speeds of -1 take the SDK's parameters.
struct NxBodyDesc {
    NxMat34 massLocalPose;  // centre of mass and principal axes, in the actor's frame
    NxVec3 massSpaceInertia{1.0f, 1.0f, 1.0f};
    float mass = 0.0f;
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    float wakeUpCounter = kNxDefaultWakeUpCounter;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;
    float CCDMotionThreshold = 0.0f;
    uint32_t flags = 0;
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    uint32_t solverIterationCount = 4;
    float sleepEnergyThreshold = -1.0f;
    float sleepDamping = 0.0f;
    float contactReportThreshold = 3.4028235e38f;

    bool isValid() const
    {
        return massLocalPose.isFinite() && massSpaceInertia.isFinite() && massSpaceInertia.x >= 0.0f &&
               massSpaceInertia.y >= 0.0f && massSpaceInertia.z >= 0.0f && std::isfinite(mass) && mass >= 0.0f &&
               linearVelocity.isFinite() && angularVelocity.isFinite() && linearDamping >= 0.0f &&
               angularDamping >= 0.0f && wakeUpCounter >= 0.0f && solverIterationCount >= 1 &&
               solverIterationCount <= 255;
    }
};
