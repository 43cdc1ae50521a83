#pragma once

#include "Platform/PhysicsKit/KitMemory.h"

// A constraint between two actors of a scene. A joint that breaks is
// announced through the scene's NxUserNotify; its user data comes back
// unchanged.
class NxJoint : public NxKitObject {
public:
    virtual ~NxJoint() = default;

    void* userData = nullptr;
};
