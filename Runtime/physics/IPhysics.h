#pragma once

class CapsuleCollider;
class ScriptObject;

// The physics module's services that engine code outside physics uses,
// reached through PhysicsInterface() (null while the module is absent).
class IPhysics {
public:
    virtual ~IPhysics() = default;

    // Stores the capsule's height ("m_Height") and keeps its shape in step.
    virtual void SetCapsuleHeight(CapsuleCollider& capsule, float height) = 0;
    // The script "Collision" object describing a native collision record (the
    // payload of the collision messages); null while there are no contact reports.
    virtual ScriptObject* CollisionToScript(void* /*collision*/) { return nullptr; }
};
