#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

class Rigidbody;

// Base of the 3D colliders. Members of a dead collider raise
// "System"."NullReferenceException".
class Collider : public Component {
public:
    bool get_enabled();
    void set_enabled(bool value);
    // The body this collider moves with; null when it is static.
    Rigidbody* get_attachedRigidbody();
    bool get_isTrigger();
    void set_isTrigger(bool value);
};

// A box collider: centre in the object's own frame, size along its axes.
class BoxCollider : public Collider {
public:
    Vector3 get_center();
    void set_center(Vector3 value);
    void set_size(Vector3 value);

    void INTERNAL_get_center(Vector3* value);
    void INTERNAL_set_center(Vector3* value);
    void INTERNAL_set_size(Vector3* value);
};

// A collider over a terrain's height field.
class TerrainCollider : public Collider {
public:
    void set_terrainData(TerrainData* value);
};

}  // namespace OrvaneEngine
