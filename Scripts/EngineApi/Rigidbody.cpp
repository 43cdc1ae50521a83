/*
 * Implements the physics body's script interface as thin forwards to engine calls, each bound by a
 * signature string to a static ScriptCallable that is built on first use and then shared by all
 * bodies. Vector properties take two steps: the public accessor works with a Vector3 value, and an
 * INTERNAL_ method passes its address to the engine. Force, torque, point velocity and sleep calls
 * go through static INTERNAL_CALL_ methods that take the body as an explicit first argument. No
 * body state is cached here, so each read asks the engine again. The registration at the end
 * exposes the public methods to script reflection.
 */
#include "Scripts/EngineApi/Rigidbody.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

// Out-parameter form: the engine writes the result through value, which is why the signature
// string ends in "Vector3&". The callable's C++ type lists the body first, although the string
// leaves it out because this is an instance method.
void Rigidbody::INTERNAL_get_velocity(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_get_velocity(OrvaneEngine.Vector3&)");
    call(this, value);
}

// The vector goes by address here too, so the setter and the getter share one C++ call type and
// differ in the name they bind.
void Rigidbody::INTERNAL_set_velocity(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_set_velocity(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 Rigidbody::get_velocity()
{
    // A local receives the engine's answer and is returned by value, so the caller holds a
    // snapshot: changing it does not move the body until it is handed to set_velocity.
    Vector3 value;
    INTERNAL_get_velocity(&value);
    return value;
}

// The parameter is this function's own copy, so its address stays valid for the whole call and the
// caller's vector cannot be changed through it.
void Rigidbody::set_velocity(Vector3 value) { INTERNAL_set_velocity(&value); }

void Rigidbody::INTERNAL_get_angularVelocity(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_get_angularVelocity(OrvaneEngine.Vector3&)");
    call(this, value);
}

void Rigidbody::INTERNAL_set_angularVelocity(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_set_angularVelocity(OrvaneEngine.Vector3&)");
    call(this, value);
}

// Same two steps as get_velocity: the engine fills a local, which is then returned as a copy.
Vector3 Rigidbody::get_angularVelocity()
{
    Vector3 value;
    INTERNAL_get_angularVelocity(&value);
    return value;
}

void Rigidbody::set_angularVelocity(Vector3 value) { INTERNAL_set_angularVelocity(&value); }

void Rigidbody::INTERNAL_get_centerOfMass(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_get_centerOfMass(OrvaneEngine.Vector3&)");
    call(this, value);
}

void Rigidbody::INTERNAL_set_centerOfMass(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_set_centerOfMass(OrvaneEngine.Vector3&)");
    call(this, value);
}

// Returns a copy in the body's own frame; changing one component means reading the vector, editing
// it and passing the whole of it to set_centerOfMass.
Vector3 Rigidbody::get_centerOfMass()
{
    Vector3 value;
    INTERNAL_get_centerOfMass(&value);
    return value;
}

void Rigidbody::set_centerOfMass(Vector3 value) { INTERNAL_set_centerOfMass(&value); }

void Rigidbody::INTERNAL_get_inertiaTensor(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_get_inertiaTensor(OrvaneEngine.Vector3&)");
    call(this, value);
}

void Rigidbody::INTERNAL_set_inertiaTensor(Vector3* value)
{
    static ScriptCallable<void(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_set_inertiaTensor(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 Rigidbody::get_inertiaTensor()
{
    Vector3 value;
    INTERNAL_get_inertiaTensor(&value);
    return value;
}

void Rigidbody::set_inertiaTensor(Vector3 value) { INTERNAL_set_inertiaTensor(&value); }

// Scalars need no INTERNAL_ step: a float is returned directly by the engine call.
float Rigidbody::get_drag()
{
    static ScriptCallable<float(Rigidbody*)> call("OrvaneEngine.Rigidbody::get_drag()");
    return call(this);
}

void Rigidbody::set_drag(float value)
{
    static ScriptCallable<void(Rigidbody*, float)> call("OrvaneEngine.Rigidbody::set_drag(System.Single)");
    call(this, value);
}

float Rigidbody::get_angularDrag()
{
    static ScriptCallable<float(Rigidbody*)> call("OrvaneEngine.Rigidbody::get_angularDrag()");
    return call(this);
}

void Rigidbody::set_angularDrag(float value)
{
    static ScriptCallable<void(Rigidbody*, float)> call("OrvaneEngine.Rigidbody::set_angularDrag(System.Single)");
    call(this, value);
}

float Rigidbody::get_mass()
{
    static ScriptCallable<float(Rigidbody*)> call("OrvaneEngine.Rigidbody::get_mass()");
    return call(this);
}

void Rigidbody::set_mass(float value)
{
    static ScriptCallable<void(Rigidbody*, float)> call("OrvaneEngine.Rigidbody::set_mass(System.Single)");
    call(this, value);
}

void Rigidbody::set_useGravity(bool value)
{
    // The script type is System.Boolean but the C++ call type says int32_t, so the flag crosses as
    // a full 32-bit 1 or 0. The two types must be kept in step with the conversion on the call
    // line.
    static ScriptCallable<void(Rigidbody*, int32_t)> call("OrvaneEngine.Rigidbody::set_useGravity(System.Boolean)");
    call(this, value ? 1 : 0);
}

bool Rigidbody::get_isKinematic()
{
    static ScriptCallable<int32_t(Rigidbody*)> call("OrvaneEngine.Rigidbody::get_isKinematic()");
    // The engine's answer arrives as an int32_t, and whatever is not zero counts as true.
    return call(this) != 0;
}

void Rigidbody::set_isKinematic(bool value)
{
    static ScriptCallable<void(Rigidbody*, int32_t)> call("OrvaneEngine.Rigidbody::set_isKinematic(System.Boolean)");
    call(this, value ? 1 : 0);
}

void Rigidbody::set_freezeRotation(bool value)
{
    static ScriptCallable<void(Rigidbody*, int32_t)> call("OrvaneEngine.Rigidbody::set_freezeRotation(System.Boolean)");
    call(this, value ? 1 : 0);
}
// Static counterpart of an instance call: the body is an explicit parameter and therefore appears
// in the signature string as well, unlike in the property calls above. The string is split into
// adjacent literals that the compiler joins, so the pieces must meet without a gap.
void Rigidbody::INTERNAL_CALL_AddForce(Rigidbody* self, Vector3* force, ForceMode mode)
{
    static ScriptCallable<void(Rigidbody*, Vector3*, ForceMode)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_CALL_AddForce(OrvaneEngine.Rigidbody,OrvaneEngine.Vector3&,OrvaneEngine."
        "ForceMode)");
    call(self, force, mode);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) { INTERNAL_CALL_AddForce(this, &force, mode); }
// Leaves the mode out by supplying ForceMode::Force, so AddForce(f) equals AddForce(f,
// ForceMode::Force).
void Rigidbody::AddForce(Vector3 force) { INTERNAL_CALL_AddForce(this, &force, ForceMode::Force); }

void Rigidbody::INTERNAL_CALL_AddTorque(Rigidbody* self, Vector3* torque, ForceMode mode)
{
    static ScriptCallable<void(Rigidbody*, Vector3*, ForceMode)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_CALL_AddTorque(OrvaneEngine.Rigidbody,OrvaneEngine.Vector3&,OrvaneEngine."
        "ForceMode)");
    call(self, torque, mode);
}

// The engine call accepts a mode, but this public form fixes it to ForceMode::Force.
void Rigidbody::AddTorque(Vector3 torque) { INTERNAL_CALL_AddTorque(this, &torque, ForceMode::Force); }

// Force and position have the same pointer type, so swapping them would still compile; the order
// here must stay force, then position, as in the caller below.
void Rigidbody::INTERNAL_CALL_AddForceAtPosition(Rigidbody* self, Vector3* force, Vector3* position, ForceMode mode)
{
    static ScriptCallable<void(Rigidbody*, Vector3*, Vector3*, ForceMode)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition(OrvaneEngine.Rigidbody,OrvaneEngine.Vector3&,"
        "OrvaneEngine.Vector3&,OrvaneEngine.ForceMode)");
    call(self, force, position, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position)
{
    INTERNAL_CALL_AddForceAtPosition(this, &force, &position, ForceMode::Force);
}

// Unlike the vector properties, this call hands its result back by value instead of through an
// out-parameter; just the input point goes by address.
Vector3 Rigidbody::INTERNAL_CALL_GetPointVelocity(Rigidbody* self, Vector3* worldPoint)
{
    static ScriptCallable<Vector3(Rigidbody*, Vector3*)> call(
        "OrvaneEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity(OrvaneEngine.Rigidbody,OrvaneEngine.Vector3&)");
    return call(self, worldPoint);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) { return INTERNAL_CALL_GetPointVelocity(this, &worldPoint); }

void Rigidbody::INTERNAL_CALL_Sleep(Rigidbody* self)
{
    static ScriptCallable<void(Rigidbody*)> call("OrvaneEngine.Rigidbody::INTERNAL_CALL_Sleep(OrvaneEngine.Rigidbody)");
    call(self);
}

// Passes this as the explicit body argument that the static engine call expects.
void Rigidbody::Sleep() { INTERNAL_CALL_Sleep(this); }

}  // namespace OrvaneEngine

using AddForceWithMode = void(OrvaneEngine::Vector3, OrvaneEngine::ForceMode);
using AddForceAsForce = void(OrvaneEngine::Vector3);

// AddForce is overloaded, so its name alone does not select a function; the two aliases above
// spell out the parameter lists, and METHOD_SIG registers one entry for each. The INTERNAL_
// methods are left out of this list, so reflection is given the public interface alone.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Rigidbody, OrvaneEngine::Component, METHOD(get_velocity), METHOD(set_velocity),
                    METHOD(get_angularVelocity), METHOD(set_angularVelocity), METHOD(get_drag), METHOD(set_drag),
                    METHOD(get_angularDrag), METHOD(set_angularDrag), METHOD(get_mass), METHOD(set_mass),
                    METHOD(set_useGravity), METHOD(get_isKinematic), METHOD(set_isKinematic),
                    METHOD(set_freezeRotation), METHOD(get_centerOfMass), METHOD(set_centerOfMass),
                    METHOD(get_inertiaTensor), METHOD(set_inertiaTensor), METHOD_SIG(AddForce, AddForceWithMode),
                    METHOD_SIG(AddForce, AddForceAsForce), METHOD(AddTorque), METHOD(AddForceAtPosition),
                    METHOD(GetPointVelocity), METHOD(Sleep));
