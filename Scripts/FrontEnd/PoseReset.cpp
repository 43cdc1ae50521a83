/*
 * Saves the object's local pose at Awake or on request and puts it back on Restore. There is one
 * saved pose, so each Capture replaces the last. Being local, it is restored relative to whatever
 * parent the object has at that time.
 */
#include "Scripts/FrontEnd/PoseReset.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

void PoseReset::Awake() { Capture(); }

void PoseReset::Capture()
{
    savedPosition = get_transform()->get_localPosition();
    savedRotation = get_transform()->get_localRotation();
}

void PoseReset::Restore()
{
    get_transform()->set_localPosition(savedPosition);
    get_transform()->set_localRotation(savedRotation);
    auto* body = GetComponent<OrvaneEngine::Rigidbody>();
    if (!OrvaneEngine::Object::op_Implicit(body))
        return;
    // Without this the body would carry its old motion on from the restored pose.
    body->set_velocity(OrvaneEngine::Vector3{});
    body->set_angularVelocity(OrvaneEngine::Vector3{});
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::PoseReset, OrvaneEngine::ScriptBehaviour, FIELD(savedPosition), FIELD(savedRotation),
                    METHOD(Awake), METHOD(Capture), METHOD(Restore));
