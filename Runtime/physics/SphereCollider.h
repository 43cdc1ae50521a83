#pragma once

#include "Runtime/physics/Collider.h"

// A sphere-shaped collider (ClassID 135). It keeps its defaults until the
// physics subsystem gives it a shape.
class SphereCollider : public Collider {
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("SphereCollider", 135, base Collider).
void DeclareSphereColliderClass();
