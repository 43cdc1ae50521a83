#pragma once

#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/ForceMode.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// A body the physics simulation moves. Every member of a dead body raises
// "System"."NullReferenceException"; nothing is read from a stale body.
class Rigidbody : public Component {
public:
    Vector3 get_velocity();
    void set_velocity(Vector3 value);
    Vector3 get_angularVelocity();
    void set_angularVelocity(Vector3 value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    float get_mass();
    void set_mass(float value);
    void set_useGravity(bool value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    void set_freezeRotation(bool value);
    // In the body's own frame.
    Vector3 get_centerOfMass();
    void set_centerOfMass(Vector3 value);
    Vector3 get_inertiaTensor();
    void set_inertiaTensor(Vector3 value);

    // Forces in world space; every form without a mode uses ForceMode::Force.
    void AddForce(Vector3 force, ForceMode mode);
    void AddForce(Vector3 force);
    void AddTorque(Vector3 torque);
    void AddForceAtPosition(Vector3 force, Vector3 position);
    // The body's velocity at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint);
    void Sleep();

    // ---- The engine calls behind them ----
    void INTERNAL_get_velocity(Vector3* value);
    void INTERNAL_set_velocity(Vector3* value);
    void INTERNAL_get_angularVelocity(Vector3* value);
    void INTERNAL_set_angularVelocity(Vector3* value);
    void INTERNAL_get_centerOfMass(Vector3* value);
    void INTERNAL_set_centerOfMass(Vector3* value);
    void INTERNAL_get_inertiaTensor(Vector3* value);
    void INTERNAL_set_inertiaTensor(Vector3* value);
    static void INTERNAL_CALL_AddForce(Rigidbody* self, Vector3* force, ForceMode mode);
    static void INTERNAL_CALL_AddTorque(Rigidbody* self, Vector3* torque, ForceMode mode);
    static void INTERNAL_CALL_AddForceAtPosition(Rigidbody* self, Vector3* force, Vector3* position, ForceMode mode);
    static Vector3 INTERNAL_CALL_GetPointVelocity(Rigidbody* self, Vector3* worldPoint);
    static void INTERNAL_CALL_Sleep(Rigidbody* self);
};

}  // namespace OrvaneEngine
