#include "Runtime/physics/PhysicsModule.h"

#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/physics/CapsuleCollider.h"

void PhysicsModule::SetCapsuleHeight(CapsuleCollider& capsule, float height)
{
    capsule.SetHeight(height);
}

void CreatePhysicsModule()
{
    static PhysicsModule s_Module;
    SetPhysicsInterface(&s_Module);
}

void DestroyPhysicsModule()
{
    SetPhysicsInterface(nullptr);
}
