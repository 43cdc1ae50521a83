/*
 * Drags a physics body with the pointer by way of a spring joint. Update handles the press: it
 * casts a ray, prepares the joint and starts HoldBody, which follows the pointer frame by frame
 * until release. The two meet in grabJoint, whose connected body tells the coroutine what is held,
 * so the joint must be fully set up before the coroutine starts.
 */
#include "Scripts/Effects/RigidbodyDragger.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace Effects {

using OrvaneEngine::Input;
using OrvaneEngine::Object;
using OrvaneEngine::Rigidbody;
using OrvaneEngine::Vector3;

namespace {

constexpr float kGrabRange = 100.0f;
constexpr const char* kGrabObjectName = "Rigidbody dragger";

}  // namespace

void RigidbodyDragger::Update()
{
    if (!Input::GetMouseButtonDown(0))
        return;
    OrvaneEngine::Camera* camera = PickCamera();
    OrvaneEngine::RaycastHit hit;
    if (!OrvaneEngine::Physics::Raycast(camera->ScreenPointToRay(Input::get_mousePosition()), hit, kGrabRange,
                                        OrvaneEngine::Physics::kDefaultRaycastLayers))
        return;
    Rigidbody* body = hit.get_rigidbody();
    // A collider without a rigid body gives no body here, and a kinematic one would not respond to
    // the spring's force.
    if (!Object::op_Implicit(body) || body->get_isKinematic())
        return;
    // Also true when an earlier grab object was destroyed, in which case a new one is built.
    if (!Object::op_Implicit(grabJoint))
    {
        auto* grab = OrvaneEngine::GameObject::New(ScriptString::NewUtf8(kGrabObjectName));
        auto* anchorBody = ScriptCasts::StrictCast<Rigidbody>(grab->AddComponent(ScriptString::NewUtf8("Rigidbody")));
        grabJoint = ScriptCasts::StrictCast<OrvaneEngine::SpringJoint>(
            grab->AddComponent(ScriptString::NewUtf8("SpringJoint")));
        // Kinematic, so the spring pulls the held body and not this end, which moves only when its
        // position is set.
        anchorBody->set_isKinematic(true);
    }
    OrvaneEngine::Transform* end = grabJoint->get_transform();
    // The end is placed before the anchor is worked out, because the anchor is expressed in this
    // transform's local space.
    end->set_position(hit.get_hitPoint());
    if (anchorAtCentreOfMass)
    {
        const Vector3 point =
            get_transform()->TransformDirection(body->get_centerOfMass()) + body->get_transform()->get_position();
        grabJoint->set_anchor(end->InverseTransformPoint(point));
    }
    else
        grabJoint->set_anchor(Vector3{0.0f, 0.0f, 0.0f});
    // Copied on each grab, so a changed field takes effect at the next press.
    grabJoint->set_spring(springStrength);
    grabJoint->set_damper(springDamper);
    grabJoint->set_maxDistance(springMaxDistance);
    grabJoint->set_connectedBody(body);
    const float distance = hit.get_hitDistance();
    // The coroutine is started by name, so its float argument travels as a boxed object.
    StartCoroutine(ScriptString::NewUtf8("HoldBody"),
                   OrvaneEngine::ValueTypeSupport::BoxValue(typeid(float), &distance));
}

OrvaneEngine::IEnumerator RigidbodyDragger::HoldBody(float distance)
{
    Rigidbody* body = grabJoint->get_connectedBody();
    if (body == nullptr)
        RaiseScriptException(nullptr);
    // The body's own values are kept in the coroutine's frame until release and must be read
    // before the overrides below.
    const float drag = body->get_drag();
    const float angularDrag = body->get_angularDrag();
    body->set_drag(dragWhileHeld);
    body->set_angularDrag(angularDragWhileHeld);
    // Picked once per grab, so a change of main camera does not make the held body jump.
    holdCamera = PickCamera();
    while (Input::GetMouseButton(0))
    {
        const OrvaneEngine::Ray ray = holdCamera->ScreenPointToRay(Input::get_mousePosition());
        // The distance stays fixed along the ray, so under a perspective camera the end moves over
        // a curved surface around the viewpoint, not a flat plane.
        grabJoint->get_transform()->set_position(ray.GetPoint(distance));
        co_yield nullptr;
    }
    // A body destroyed while held has nothing to restore. A grab object
    // destroyed while held raises the null-reference error above.
    Rigidbody* held = grabJoint->get_connectedBody();
    // The body is read from the joint again because it may have gone during the yields.
    if (Object::op_Implicit(held))
    {
        held->set_drag(drag);
        held->set_angularDrag(angularDrag);
        // Disconnecting lets the body go while the joint stays ready for the next press.
        grabJoint->set_connectedBody(nullptr);
    }
}

OrvaneEngine::Camera* RigidbodyDragger::PickCamera()
{
    auto* own = static_cast<OrvaneEngine::Camera*>(get_camera());
    if (Object::op_Implicit(own))
        return own;
    return OrvaneEngine::Camera::get_main();
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::RigidbodyDragger, OrvaneEngine::ScriptBehaviour, FIELD(springStrength),
                    FIELD(springDamper), FIELD(dragWhileHeld), FIELD(angularDragWhileHeld), FIELD(springMaxDistance),
                    FIELD(anchorAtCentreOfMass), PRIVATE_FIELD(grabJoint), PRIVATE_FIELD(holdCamera), METHOD(Update), METHOD(HoldBody),
                    METHOD(PickCamera), METHOD(Main));
