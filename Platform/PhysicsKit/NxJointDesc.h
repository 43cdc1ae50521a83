#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxMath.h"
#include "Platform/PhysicsKit/NxSpringDesc.h"

class NxActor;

// The kinds of kit joint.
enum NxJointType : int { NxJointTypeRevolute = 1, NxJointTypeDistance = 6, NxJointTypeD6 = 9 };

// A joint's life: 1 while it constrains its actors, 2 once broken or once an
// actor it joined has left the scene (it then constrains nothing until released).
enum NxJointState : int { NxJointStateUnbound = 0, NxJointStateSimulating = 1, NxJointStateBroken = 2 };

// Joint flags: 1 the two joined actors collide with each other, 2 drawn by the debug view.
enum NxJointFlag : uint32_t { NxJointCollisionEnabled = 1, NxJointVisualization = 2 };

// What every kit joint is made from. Side i is actor[i] (null: the world);
// its frame is the anchor with the axis as first and the normal as second
// direction, in that actor's frame (in world space for the world). The joint
// breaks when its reaction force exceeds maxForce or its torque about the
// anchor exceeds maxTorque.
struct NxJointDesc {
    static constexpr float kNoLimit = 3.4028235e38f;

    NxActor* actor[2] = {nullptr, nullptr};
    NxVec3 localNormal[2] = {{1, 0, 0}, {1, 0, 0}};
    NxVec3 localAxis[2] = {{0, 0, 1}, {0, 0, 1}};
    NxVec3 localAnchor[2];
    float maxForce = kNoLimit;
    float maxTorque = kNoLimit;
    float solverExtrapolationFactor = 1.0f;
    uint32_t jointFlags = NxJointVisualization;
    void* userData = nullptr;
    const char* name = nullptr;

    NxJointType getType() const { return m_Type; }
    // Distinct actors, at least one of them dynamic, finite frames with unit
    // axes and normals perpendicular to them, positive break limits.
    bool isValid() const;

protected:
    explicit NxJointDesc(NxJointType type) : m_Type(type) {}

private:
    NxJointType m_Type;
};

// A limit that may give: its value, the restitution when it is hit, and with
// a spring above 0 a soft limit of that spring and damping.
struct NxJointLimitSoftDesc {
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

// A hard limit of the revolute joint.
struct NxJointLimitDesc {
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

// A motor towards a target velocity; free spin lets it be overtaken.
struct NxMotorDesc {
    float velTarget = NxJointDesc::kNoLimit;
    float maxForce = 0.0f;
    uint32_t freeSpin = 0;
};
