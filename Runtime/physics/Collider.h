#pragma once

#include "Runtime/scene/Component.h"

// Base of the 3D physics colliders (ClassID 56, abstract): a shape attached to
// a game object. Shapes and contacts arrive with the physics subsystem; today
// a collider keeps the set-up its own class stores.
class Collider : public Component {
public:
    Collider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("Collider", 56, base Component, abstract).
void DeclareColliderClass();
