#pragma once

#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/JointSpring.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/WheelFrictionCurve.h"
#include "Scripts/EngineApi/WheelHit.h"

namespace OrvaneEngine {

// A wheel of a rigid body: suspension, tyre friction, drive, brake and
// steering, and its ground contact.
class WheelCollider : public Collider {
public:
    // In the wheel's own frame.
    Vector3 get_center();
    float get_radius();
    float get_suspensionDistance();
    void set_suspensionDistance(float value);
    JointSpring get_suspensionSpring();
    void set_suspensionSpring(JointSpring value);
    void set_mass(float value);
    WheelFrictionCurve get_forwardFriction();
    void set_forwardFriction(WheelFrictionCurve value);
    WheelFrictionCurve get_sidewaysFriction();
    void set_sidewaysFriction(WheelFrictionCurve value);
    void set_motorTorque(float value);
    void set_brakeTorque(float value);
    // Degrees.
    float get_steerAngle();
    void set_steerAngle(float value);
    // Revolutions per minute.
    float get_rpm();
    // True when the wheel touches ground, with the contact written into
    // `hit`; false leaves `hit` as it was (in the air, or before the wheel
    // has a simulation shape).
    bool GetGroundHit(WheelHit& hit);

    // ---- The engine calls behind them ----
    void INTERNAL_get_center(Vector3* value);
    void INTERNAL_get_suspensionSpring(JointSpring* value);
    void INTERNAL_set_suspensionSpring(JointSpring* value);
    void INTERNAL_get_forwardFriction(WheelFrictionCurve* value);
    void INTERNAL_set_forwardFriction(WheelFrictionCurve* value);
    void INTERNAL_get_sidewaysFriction(WheelFrictionCurve* value);
    void INTERNAL_set_sidewaysFriction(WheelFrictionCurve* value);
};

}  // namespace OrvaneEngine
