/*
 * Bridges the C++ wheel class to the engine's own calls and keeps no wheel state here. Scalars go
 * straight through: the method holds a function-local static ScriptCallable, made from the full
 * script signature, and calls it with this as the first argument. Vectors, springs and friction
 * curves take two steps: the public method passes the address of a local or of its own parameter
 * to an INTERNAL_ method, which makes the engine call. A callable's C++ type and its signature
 * text must agree, so change them together.
 */
#include "Scripts/EngineApi/WheelCollider.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void WheelCollider::INTERNAL_get_center(Vector3* value)
{
    // Constructed when control first gets here and reused by later calls for whichever wheel,
    // since the object travels as an argument. The trailing & in the signature is a by-reference
    // parameter, matched by the pointer in the C++ type.
    static ScriptCallable<void(WheelCollider*, Vector3*)> call(
        "OrvaneEngine.WheelCollider::INTERNAL_get_center(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 WheelCollider::get_center()
{
    Vector3 value;
    // The engine call returns nothing, so the result comes back through the address of this local.
    INTERNAL_get_center(&value);
    return value;
}

float WheelCollider::get_radius()
{
    // The signature text names no return type; only the template argument states that a float
    // comes back.
    static ScriptCallable<float(WheelCollider*)> call("OrvaneEngine.WheelCollider::get_radius()");
    return call(this);
}

float WheelCollider::get_suspensionDistance()
{
    static ScriptCallable<float(WheelCollider*)> call("OrvaneEngine.WheelCollider::get_suspensionDistance()");
    return call(this);
}

void WheelCollider::set_suspensionDistance(float value)
{
    static ScriptCallable<void(WheelCollider*, float)> call(
        "OrvaneEngine.WheelCollider::set_suspensionDistance(System.Single)");
    call(this, value);
}

void WheelCollider::INTERNAL_get_suspensionSpring(JointSpring* value)
{
    static ScriptCallable<void(WheelCollider*, JointSpring*)> call(
        "OrvaneEngine.WheelCollider::INTERNAL_get_suspensionSpring(OrvaneEngine.JointSpring&)");
    call(this, value);
}

JointSpring WheelCollider::get_suspensionSpring()
{
    JointSpring value;
    INTERNAL_get_suspensionSpring(&value);
    return value;
}

void WheelCollider::INTERNAL_set_suspensionSpring(JointSpring* value)
{
    static ScriptCallable<void(WheelCollider*, JointSpring*)> call(
        "OrvaneEngine.WheelCollider::INTERNAL_set_suspensionSpring(OrvaneEngine.JointSpring&)");
    call(this, value);
}

// The parameter is this call's own copy, so its address is good only until the method returns, and
// the caller's spring stays untouched.
void WheelCollider::set_suspensionSpring(JointSpring value) { INTERNAL_set_suspensionSpring(&value); }

void WheelCollider::set_mass(float value)
{
    static ScriptCallable<void(WheelCollider*, float)> call(
        "OrvaneEngine.WheelCollider::set_mass(System.Single)");
    call(this, value);
}

void WheelCollider::INTERNAL_get_forwardFriction(WheelFrictionCurve* value)
{
    static ScriptCallable<void(WheelCollider*, WheelFrictionCurve*)> call(
        "OrvaneEngine.WheelCollider::INTERNAL_get_forwardFriction(OrvaneEngine.WheelFrictionCurve&)");
    call(this, value);
}

WheelFrictionCurve WheelCollider::get_forwardFriction()
{
    WheelFrictionCurve value;
    INTERNAL_get_forwardFriction(&value);
    return value;
}

void WheelCollider::INTERNAL_set_forwardFriction(WheelFrictionCurve* value)
{
    static ScriptCallable<void(WheelCollider*, WheelFrictionCurve*)> call(
        "OrvaneEngine.WheelCollider::INTERNAL_set_forwardFriction(OrvaneEngine.WheelFrictionCurve&)");
    call(this, value);
}

// Sends the whole curve at once. To change one field, get the current curve, set that field and
// pass it back: a fresh curve with only the stiffness set to 2 would also send zeros for both
// slips and both values.
void WheelCollider::set_forwardFriction(WheelFrictionCurve value) { INTERNAL_set_forwardFriction(&value); }

void WheelCollider::INTERNAL_get_sidewaysFriction(WheelFrictionCurve* value)
{
    // The forward and sideways calls have the same C++ type, so a signature text swapped between
    // them would still compile.
    static ScriptCallable<void(WheelCollider*, WheelFrictionCurve*)> call(
        "OrvaneEngine.WheelCollider::INTERNAL_get_sidewaysFriction(OrvaneEngine.WheelFrictionCurve&)");
    call(this, value);
}

WheelFrictionCurve WheelCollider::get_sidewaysFriction()
{
    WheelFrictionCurve value;
    INTERNAL_get_sidewaysFriction(&value);
    return value;
}

void WheelCollider::INTERNAL_set_sidewaysFriction(WheelFrictionCurve* value)
{
    static ScriptCallable<void(WheelCollider*, WheelFrictionCurve*)> call(
        "OrvaneEngine.WheelCollider::INTERNAL_set_sidewaysFriction(OrvaneEngine.WheelFrictionCurve&)");
    call(this, value);
}

void WheelCollider::set_sidewaysFriction(WheelFrictionCurve value) { INTERNAL_set_sidewaysFriction(&value); }

void WheelCollider::set_motorTorque(float value)
{
    static ScriptCallable<void(WheelCollider*, float)> call(
        "OrvaneEngine.WheelCollider::set_motorTorque(System.Single)");
    call(this, value);
}

void WheelCollider::set_brakeTorque(float value)
{
    static ScriptCallable<void(WheelCollider*, float)> call(
        "OrvaneEngine.WheelCollider::set_brakeTorque(System.Single)");
    call(this, value);
}

float WheelCollider::get_steerAngle()
{
    static ScriptCallable<float(WheelCollider*)> call("OrvaneEngine.WheelCollider::get_steerAngle()");
    return call(this);
}

void WheelCollider::set_steerAngle(float value)
{
    static ScriptCallable<void(WheelCollider*, float)> call(
        "OrvaneEngine.WheelCollider::set_steerAngle(System.Single)");
    call(this, value);
}

float WheelCollider::get_rpm()
{
    static ScriptCallable<float(WheelCollider*)> call("OrvaneEngine.WheelCollider::get_rpm()");
    return call(this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit)
{
    // The engine's yes or no arrives as a 32-bit integer, hence the comparison with 0 below; the
    // contact itself is written through the pointer to the caller's hit.
    static ScriptCallable<int32_t(WheelCollider*, WheelHit*)> call(
        "OrvaneEngine.WheelCollider::GetGroundHit(OrvaneEngine.WheelHit&)");
    return call(this, &hit) != 0;
}

}  // namespace OrvaneEngine

// Lists the public methods only; the INTERNAL_ ones are left out. A method added to the class
// needs its own entry here to be listed.
ORVANE_SCRIPT_CLASS(OrvaneEngine::WheelCollider, OrvaneEngine::Collider, METHOD(get_center), METHOD(get_radius),
                    METHOD(get_suspensionDistance), METHOD(set_suspensionDistance), METHOD(get_suspensionSpring),
                    METHOD(set_suspensionSpring), METHOD(set_mass), METHOD(get_forwardFriction),
                    METHOD(set_forwardFriction), METHOD(get_sidewaysFriction), METHOD(set_sidewaysFriction),
                    METHOD(set_motorTorque), METHOD(set_brakeTorque), METHOD(get_steerAngle), METHOD(set_steerAngle),
                    METHOD(get_rpm), METHOD(GetGroundHit));
