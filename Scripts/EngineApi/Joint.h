#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// Base of the joints that tie a rigid body to another body or to the world.
class Joint : public Component {
public:
    // Null: the joint holds to the world.
    Rigidbody* get_connectedBody();
    void set_connectedBody(Rigidbody* value);
    // In the joint's own frame.
    void set_anchor(Vector3 value);

    void INTERNAL_set_anchor(Vector3* value);
};

// A joint that keeps its bodies together by a damped spring.
class SpringJoint : public Joint {
public:
    void set_spring(float value);
    void set_damper(float value);
    void set_maxDistance(float value);
};

}  // namespace OrvaneEngine
