#pragma once

#include "Runtime/physics/IPhysics.h"

// The physics module's implementation of IPhysics. One per process, installed
// as the physics interface by the physics module's start-up.
class PhysicsModule final : public IPhysics {
public:
    void SetCapsuleHeight(CapsuleCollider& capsule, float height) override;
};

// Installs the process's physics module as the physics interface.
void CreatePhysicsModule();
// Removes it again (module clean-up): the interface reads null afterwards.
void DestroyPhysicsModule();
