#pragma once

#include "Platform/PhysicsKit/NxJointDesc.h"

// Distance flags: 1 keeps within the maximum, 2 beyond the minimum, 4 makes both soft (the spring).
enum NxDistanceJointFlag : uint32_t {
    NxDistanceMaxEnabled = 1,
    NxDistanceMinEnabled = 2,
    NxDistanceSpringEnabled = 4
};

// Keeps the distance between the two anchors between minDistance and
// maxDistance (each while its flag is set); with the spring flag, the spring
// and damper pull the anchors back instead of a hard stop.
struct NxDistanceJointDesc : NxJointDesc {
    NxDistanceJointDesc() : NxJointDesc(NxJointTypeDistance) {}

    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    NxSpringDesc spring;
    uint32_t flags = 0;

    // The joint part, non-negative finite distances (min ≤ max when both are
    // enabled), non-negative spring and damper.
    bool isValid() const;
};
