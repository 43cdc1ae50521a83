/*
 * Forwards the properties of Joint and SpringJoint to the engine and registers both classes with
 * script reflection. Each method passes the object itself as the first argument of a static
 * ScriptCallable, so no joint setting is stored on the C++ side.
 */
#include "Scripts/EngineApi/Joint.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Rigidbody* Joint::get_connectedBody()
{
    static ScriptCallable<Rigidbody*(Joint*)> call("OrvaneEngine.Joint::get_connectedBody()");
    return call(this);
}

void Joint::set_connectedBody(Rigidbody* value)
{
    // The object pointer is in the function type but not in the signature text, which lists just
    // the script parameters.
    static ScriptCallable<void(Joint*, Rigidbody*)> call(
        "OrvaneEngine.Joint::set_connectedBody(OrvaneEngine.Rigidbody)");
    call(this, value);
}

void Joint::INTERNAL_set_anchor(Vector3* value)
{
    static ScriptCallable<void(Joint*, Vector3*)> call(
        "OrvaneEngine.Joint::INTERNAL_set_anchor(OrvaneEngine.Vector3&)");
    call(this, value);
}

// The engine takes the anchor by address; the by-value parameter provides that storage for the
// length of the call.
void Joint::set_anchor(Vector3 value) { INTERNAL_set_anchor(&value); }

void SpringJoint::set_spring(float value)
{
    static ScriptCallable<void(SpringJoint*, float)> call("OrvaneEngine.SpringJoint::set_spring(System.Single)");
    call(this, value);
}

void SpringJoint::set_damper(float value)
{
    static ScriptCallable<void(SpringJoint*, float)> call("OrvaneEngine.SpringJoint::set_damper(System.Single)");
    call(this, value);
}

void SpringJoint::set_maxDistance(float value)
{
    static ScriptCallable<void(SpringJoint*, float)> call("OrvaneEngine.SpringJoint::set_maxDistance(System.Single)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Joint, OrvaneEngine::Component, METHOD(get_connectedBody), METHOD(set_connectedBody),
                    METHOD(set_anchor));
// Names Joint as the base, so the connected body and anchor methods are registered once, on Joint,
// and not repeated here.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SpringJoint, OrvaneEngine::Joint, METHOD(set_spring), METHOD(set_damper),
                    METHOD(set_maxDistance));
