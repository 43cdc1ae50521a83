#pragma once

#include "Runtime/physics/IPhysics.h"

// The physics module's implementation of IPhysics. One per process, installed
// as the physics interface when the physics module registers its classes.
class PhysicsModule final : public IPhysics {
public:
    void SetCapsuleHeight(CapsuleCollider& capsule, float height) override;
};

// Installs the process's physics module as the physics interface.
void RegisterPhysicsModule();
// Removes it again (engine clean-up): the interface reads null afterwards.
void CleanupPhysicsModule();
