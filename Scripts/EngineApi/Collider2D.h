#pragma once

#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Rigidbody2D.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// Base of the 2D colliders.
class Collider2D : public Behaviour {
public:
    // A change rebuilds the collider's shapes; touching contacts carry on.
    void set_isTrigger(bool value);
    // The body the collider's shapes move with; null when they are static.
    Rigidbody2D* get_attachedRigidbody();
};

// A rectangle collider.
class BoxCollider2D : public Collider2D {
public:
    // Each side at least 0.0001.
    void set_size(Vector2 value);
    void set_center(Vector2 value);

    void INTERNAL_set_size(Vector2* value);
    void INTERNAL_set_center(Vector2* value);
};

}  // namespace OrvaneEngine
