// The script-callable functions behind the script-side 3D physics classes:
// the scene queries, rigid bodies, joints and spring joints, the collider and
// box collider properties, and wheel colliders.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/Collider.h"
#include "Runtime/physics/Joint.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/physics/SpringJoint.h"
#include "Runtime/physics/WheelCollider.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/terrain/TerrainCollider.h"
#include "ScriptRuntime/ScriptArray.h"

// Carries script calls to the 3D physics: scene queries go to the physics manager, while property
// and action calls resolve self to its engine object through a checked lookup and act on that
// object. Booleans cross as 32-bit integers, engine objects as wrappers, and structs as pointers
// to the script's memory, with one returned by value. The queries need a loaded manager, the casts
// also a direction long enough to normalise; otherwise they report nothing found. Hit results are
// copied into script-side twins of the engine records, where the collider pointer gives way to its
// wrapper.
template <>
struct ScriptBindingClassID<Rigidbody> {
    static constexpr ClassID value = ClassIDs::Rigidbody;
};

template <>
struct ScriptBindingClassID<Collider> {
    static constexpr ClassID value = ClassIDs::Collider;
};

template <>
struct ScriptBindingClassID<BoxCollider> {
    static constexpr ClassID value = ClassIDs::BoxCollider;
};

template <>
struct ScriptBindingClassID<Joint> {
    static constexpr ClassID value = ClassIDs::Joint;
};

template <>
struct ScriptBindingClassID<SpringJoint> {
    static constexpr ClassID value = ClassIDs::SpringJoint;
};

template <>
struct ScriptBindingClassID<WheelCollider> {
    static constexpr ClassID value = ClassIDs::WheelCollider;
};

template <>
struct ScriptBindingClassID<TerrainCollider> {
    static constexpr ClassID value = ClassIDs::TerrainCollider;
};

namespace {

// Directions this short or shorter cast nothing.
constexpr float kShortestDirection = 0.00001f;

// The script side's hit value: the engine's record with the collider's
// wrapper in place of the collider.
struct ScriptRaycastHit {
    Vector3f point;
    Vector3f normal;
    uint32_t faceID;
    float distance;
    float u;
    float v;
    // On a 64-bit build the fields before this take 12 + 12 + 4 * 4 = 40 bytes, so the collider
    // lies at offset 40 and the record is 48 bytes long.
    ScriptObject* collider;
};
// Equal size does not prove equal order: the fields have to be kept in step by hand with the
// script's struct, whose memory is written straight through this type.
static_assert(sizeof(ScriptRaycastHit) == sizeof(RaycastHit));

// The engine fills the record with a collider pointer; the script gets its wrapper.
void HandHitToScript(const RaycastHit& hit, ScriptRaycastHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceID = hit.faceID;
    out.distance = hit.distance;
    out.u = hit.u;
    out.v = hit.v;
    // Wrapping comes last. The raycast and the capsule cast have already cleared this field, so
    // should wrapping throw, the script's record still holds null here.
    out.collider = ObjectToScriptWrapper(hit.collider);
}

// The record the engine starts from: what the script passed, collider cleared.
RaycastHit EngineHitFrom(const ScriptRaycastHit& in)
{
    // The braces fill RaycastHit in its declared order, so reordering its float members would put
    // values into the wrong fields without an error. The collider starts as null because the one
    // in the script's record is a wrapper, not an engine collider.
    return {in.point, in.normal, in.faceID, in.distance, in.u, in.v, nullptr};
}

// False when the direction is too short to cast along; else it is made unit length.
bool Normalise(const Vector3f& direction, Vector3f& unit)
{
    // For (0, 3, 4) the length is 5 and unit becomes (0, 0.6, 0.8).
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // The negated test refuses a NaN length too, because an ordered comparison with NaN is false.
    // A length equal to the limit is refused as well. unit is not written in these cases, so a
    // caller must not use it after false.
    if (!(length > kShortestDirection))
        return false;
    unit = direction / length;
    return true;
}

// A script array of hit values, the records in order with their colliders'
// wrappers. Null only when the script library lacks the hit class.
ScriptArray* RaycastHitsToScriptArray(const std::vector<RaycastHit>& hits)
{
    ScriptClass* hitClass = ScriptingManagerInstance().GetCommonClasses().raycastHit;
    ScriptArray* array = ScriptApi::NewArray(hitClass, sizeof(ScriptRaycastHit), static_cast<intptr_t>(hits.size()));
    if (array == nullptr)
        return nullptr;
    auto* elements = reinterpret_cast<ScriptRaycastHit*>(array->Data());
    for (size_t i = 0; i < hits.size(); ++i)
        HandHitToScript(hits[i], elements[i]);
    return array;
}

// ---- Physics ----

void Physics_INTERNAL_get_gravity(Vector3f* value)
{
    // Without a loaded physics manager the caller's vector keeps whatever it held.
    if (const PhysicsManager* manager = PhysicsManagerIfLoaded())
        *value = manager->GetGravity();
}

int32_t Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                               ScriptRaycastHit* hitInfo, float distance, int32_t layerMask)
{
    // Cleared ahead of both early returns, so a refused cast and a miss alike leave a null
    // collider. The other fields keep the script's values then, so the return value or the
    // collider is the thing to test.
    hitInfo->collider = nullptr;
    Vector3f unit;
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    // A direction of (0, 0, 10) with distance 5 goes on as (0, 0, 1) with 5: the direction's
    // length does not stretch the cast.
    if (!Normalise(*direction, unit) || manager == nullptr)
        return 0;
    // The engine works on a local record, so apart from the collider cleared above, the script's
    // copy changes only on a hit.
    RaycastHit hit = EngineHitFrom(*hitInfo);
    // The mask keeps its bits in the conversion: -1 becomes 0xFFFFFFFF, with all 32 layer bits
    // set.
    if (!manager->Raycast(Ray(*origin, unit), hit, distance, static_cast<uint32_t>(layerMask)))
        return 0;
    HandHitToScript(hit, *hitInfo);
    return 1;
}

// Takes the same course as the raycast: clear the collider, normalise, cast into a local record,
// copy on a hit. The two points and the radius go to the engine as they came; of the shape and
// path only the direction is altered.
int32_t Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                                   const Vector3f* direction, ScriptRaycastHit* hitInfo,
                                                   float distance, int32_t layerMask)
{
    hitInfo->collider = nullptr;
    Vector3f unit;
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    if (!Normalise(*direction, unit) || manager == nullptr)
        return 0;
    RaycastHit hit = EngineHitFrom(*hitInfo);
    // The mask comes before the distance here, the other way round from Raycast. Both are numbers
    // that convert to each other, so swapping them could compile and still cast wrongly.
    if (!manager->CapsuleCast(*point1, *point2, radius, unit, hit, static_cast<uint32_t>(layerMask), distance))
        return 0;
    HandHitToScript(hit, *hitInfo);
    return 1;
}

ScriptArray* Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance,
                                              int32_t layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    // A refused cast yields an array of length 0, the same result as a cast that hits nothing, so
    // the script cannot tell the two apart.
    if (!Normalise(*direction, unit) || manager == nullptr)
        return RaycastHitsToScriptArray({});
    return RaycastHitsToScriptArray(
        manager->RaycastAll(Ray(*origin, unit), static_cast<uint32_t>(layerMask), distance));
}

ScriptArray* Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int32_t layerMask)
{
    // Bound to the reference below when no manager is loaded. Being static and const, it outlives
    // the call and stays empty, so the script then gets an array of length 0.
    static const std::vector<Collider*> kNone;
    PhysicsManager* manager = PhysicsManagerIfLoaded();
    const std::vector<Collider*>& colliders =
        manager != nullptr ? manager->OverlapSphere(*position, radius, static_cast<uint32_t>(layerMask)) : kNone;
    // The element type is the wrapper class of the base Collider, so boxes, wheels and other
    // shapes can share one array.
    ScriptClass* colliderClass = ScriptingManagerInstance().WrapperClassForClassID(ClassIDs::Collider);
    const auto count = static_cast<int>(colliders.size());
    ScriptArray* array = ScriptApi::NewArray(colliderClass, sizeof(ScriptObject*), count);
    if (array == nullptr)
        return nullptr;  // no wrapper class for colliders in the script library
    // Elements are references here, so each is stored through SetArrayElementObject, unlike the
    // hit records, which are written into the array's data.
    for (int i = 0; i < count; ++i)
        ScriptApi::SetArrayElementObject(array, i, ObjectToScriptWrapper(colliders[static_cast<size_t>(i)]));
    return array;
}

// ---- Rigidbody ----

Rigidbody& SelfBody(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Rigidbody>(self); }

// Vector properties pass through a pointer to the script's own vector: the getter overwrites it,
// the setter reads it during the call. The pointer has to be valid, since it is dereferenced
// directly.
void Rigidbody_INTERNAL_get_velocity(ScriptObject* self, Vector3f* value) { *value = SelfBody(self).GetVelocity(); }
void Rigidbody_INTERNAL_set_velocity(ScriptObject* self, const Vector3f* value) { SelfBody(self).SetVelocity(*value); }

void Rigidbody_INTERNAL_get_angularVelocity(ScriptObject* self, Vector3f* value)
{
    *value = SelfBody(self).GetAngularVelocity();
}

void Rigidbody_INTERNAL_set_angularVelocity(ScriptObject* self, const Vector3f* value)
{
    SelfBody(self).SetAngularVelocity(*value);
}

// Scalars cross by value. This layer applies no limits of its own, so any clamping of drag or mass
// is up to the Rigidbody methods.
float Rigidbody_get_drag(ScriptObject* self) { return SelfBody(self).GetDrag(); }
void Rigidbody_set_drag(ScriptObject* self, float value) { SelfBody(self).SetDrag(value); }
float Rigidbody_get_angularDrag(ScriptObject* self) { return SelfBody(self).GetAngularDrag(); }
void Rigidbody_set_angularDrag(ScriptObject* self, float value) { SelfBody(self).SetAngularDrag(value); }
float Rigidbody_get_mass(ScriptObject* self) { return SelfBody(self).GetMass(); }
void Rigidbody_set_mass(ScriptObject* self, float value) { SelfBody(self).SetMass(value); }
// Booleans cross as int32_t: any nonzero value means true going in, and the getters hand back
// exactly 1 or 0.
void Rigidbody_set_useGravity(ScriptObject* self, int32_t value) { SelfBody(self).SetUseGravity(value != 0); }
int32_t Rigidbody_get_isKinematic(ScriptObject* self) { return SelfBody(self).GetIsKinematic() ? 1 : 0; }
void Rigidbody_set_isKinematic(ScriptObject* self, int32_t value) { SelfBody(self).SetIsKinematic(value != 0); }

void Rigidbody_set_freezeRotation(ScriptObject* self, int32_t value)
{
    SelfBody(self).SetFreezeRotation(value != 0);
}

// mode is handed on as the plain integer the script sent, with no mapping on the way, so the
// script's numbering has to match what Rigidbody::AddForce expects.
void Rigidbody_INTERNAL_CALL_AddForce(ScriptObject* self, const Vector3f* force, int32_t mode)
{
    SelfBody(self).AddForce(*force, mode);
}

void Rigidbody_INTERNAL_CALL_AddTorque(ScriptObject* self, const Vector3f* torque, int32_t mode)
{
    SelfBody(self).AddTorque(*torque, mode);
}

// Force and position are two neighbouring pointers of one type, so swapping them would still
// compile; their order must match the script's declaration.
void Rigidbody_INTERNAL_CALL_AddForceAtPosition(ScriptObject* self, const Vector3f* force, const Vector3f* position,
                                                int32_t mode)
{
    SelfBody(self).AddForceAtPosition(*force, *position, mode);
}

// Returns the vector itself where the property getters write through a pointer, so the script's
// declaration has to expect a struct as the result.
Vector3f Rigidbody_INTERNAL_CALL_GetPointVelocity(ScriptObject* self, const Vector3f* worldPoint)
{
    return SelfBody(self).GetPointVelocity(*worldPoint);
}

void Rigidbody_INTERNAL_get_centerOfMass(ScriptObject* self, Vector3f* value)
{
    *value = SelfBody(self).GetCenterOfMass();
}

void Rigidbody_INTERNAL_set_centerOfMass(ScriptObject* self, const Vector3f* value)
{
    SelfBody(self).SetCenterOfMass(*value);
}

void Rigidbody_INTERNAL_get_inertiaTensor(ScriptObject* self, Vector3f* value)
{
    *value = SelfBody(self).GetInertiaTensor();
}

// Sets all three components together, so a script that wants to change one axis has to read the
// tensor, edit it and write the whole back.
void Rigidbody_INTERNAL_set_inertiaTensor(ScriptObject* self, const Vector3f* value)
{
    SelfBody(self).SetInertiaTensor(*value);
}

void Rigidbody_INTERNAL_CALL_Sleep(ScriptObject* self) { SelfBody(self).Sleep(); }

// ---- Collider, BoxCollider ----

Collider& SelfCollider(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Collider>(self); }
// Centre and size need this narrower lookup; enabled, isTrigger and attachedRigidbody go through
// SelfCollider and so serve other collider types as well.
BoxCollider& SelfBox(ScriptObject* self) { return *ScriptWrapperToObjectChecked<BoxCollider>(self); }

int32_t Collider_get_enabled(ScriptObject* self) { return SelfCollider(self).GetEnabled() ? 1 : 0; }
void Collider_set_enabled(ScriptObject* self, int32_t value) { SelfCollider(self).SetEnabled(value != 0); }

ScriptObject* Collider_get_attachedRigidbody(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfCollider(self).GetAttachedRigidbody());
}

int32_t Collider_get_isTrigger(ScriptObject* self) { return SelfCollider(self).GetIsTrigger() ? 1 : 0; }
void Collider_set_isTrigger(ScriptObject* self, int32_t value) { SelfCollider(self).SetIsTrigger(value != 0); }
void BoxCollider_INTERNAL_get_center(ScriptObject* self, Vector3f* value) { *value = SelfBox(self).GetCenter(); }
void BoxCollider_INTERNAL_set_center(ScriptObject* self, const Vector3f* value) { SelfBox(self).SetCenter(*value); }
void BoxCollider_INTERNAL_set_size(ScriptObject* self, const Vector3f* value) { SelfBox(self).SetSize(*value); }

// ---- Joint, SpringJoint ----

Joint& SelfJoint(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Joint>(self); }
// Spring, damper and maxDistance are set through this type, while the anchor and the connected
// body go through the broader SelfJoint.
SpringJoint& SelfSpring(ScriptObject* self) { return *ScriptWrapperToObjectChecked<SpringJoint>(self); }

ScriptObject* Joint_get_connectedBody(ScriptObject* self)
{
    // GetConnectedBody gives a PPtr, not a body, and Resolve looks the body up at the time of this
    // call. The setter below does not resolve, so an id whose body is gone can be stored there and
    // comes to light only when it is resolved.
    return ObjectToScriptWrapper(SelfJoint(self).GetConnectedBody().Resolve());
}

// The wrapper's id as it is, stale or 0 for null: the body is not resolved.
void Joint_set_connectedBody(ScriptObject* self, ScriptObject* body)
{
    SelfJoint(self).SetConnectedBody(PPtr<Rigidbody>(ScriptApi::WrapperInstanceID(body)));
}

void Joint_INTERNAL_set_anchor(ScriptObject* self, const Vector3f* value) { SelfJoint(self).SetAnchor(*value); }
void SpringJoint_set_spring(ScriptObject* self, float value) { SelfSpring(self).SetSpring(value); }
void SpringJoint_set_damper(ScriptObject* self, float value) { SelfSpring(self).SetDamper(value); }
void SpringJoint_set_maxDistance(ScriptObject* self, float value) { SelfSpring(self).SetMaxDistance(value); }

// ---- WheelCollider ----

// The script side's ground contact: the engine's with the collider's wrapper.
struct ScriptWheelHit {
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force;
    float forwardSlip;
    float sidewaysSlip;
    // The fields before this take 4 * 12 + 3 * 4 = 60 bytes. A 64-bit build aligns the pointer to
    // offset 64, which leaves 4 bytes of padding and makes 72 bytes in all.
    ScriptObject* collider;
};
// Compares sizes only. WheelCollider_GetGroundHit copies field by field and does not rest on equal
// offsets with WheelHit, but the script's struct must follow the field order above.
static_assert(sizeof(ScriptWheelHit) == sizeof(WheelHit));

WheelCollider& SelfWheel(ScriptObject* self) { return *ScriptWrapperToObjectChecked<WheelCollider>(self); }

void WheelCollider_INTERNAL_get_center(ScriptObject* self, Vector3f* value) { *value = SelfWheel(self).GetCenter(); }
float WheelCollider_get_radius(ScriptObject* self) { return SelfWheel(self).GetRadius(); }
float WheelCollider_get_suspensionDistance(ScriptObject* self) { return SelfWheel(self).GetSuspensionDistance(); }

void WheelCollider_set_suspensionDistance(ScriptObject* self, float value)
{
    SelfWheel(self).SetSuspensionDistance(value);
}

// JointSpring has no script-side twin: the assignment writes the engine's type straight into the
// script's memory, so the script's struct must have the same layout.
void WheelCollider_INTERNAL_get_suspensionSpring(ScriptObject* self, JointSpring* value)
{
    *value = SelfWheel(self).GetSuspensionSpring();
}

// Replaces the whole spring. To change one value a script reads the spring, edits it and sets it
// back, or the other values are overwritten too.
void WheelCollider_INTERNAL_set_suspensionSpring(ScriptObject* self, const JointSpring* value)
{
    SelfWheel(self).SetSuspensionSpring(*value);
}

void WheelCollider_set_mass(ScriptObject* self, float value) { SelfWheel(self).SetMass(value); }

// The friction curves cross by the same direct copy as the spring. Forward and sideways share one
// type, so calling the wrong one of the two would still compile.
void WheelCollider_INTERNAL_get_forwardFriction(ScriptObject* self, WheelFrictionCurve* value)
{
    *value = SelfWheel(self).GetForwardFriction();
}

void WheelCollider_INTERNAL_set_forwardFriction(ScriptObject* self, const WheelFrictionCurve* value)
{
    SelfWheel(self).SetForwardFriction(*value);
}

void WheelCollider_INTERNAL_get_sidewaysFriction(ScriptObject* self, WheelFrictionCurve* value)
{
    *value = SelfWheel(self).GetSidewaysFriction();
}

void WheelCollider_INTERNAL_set_sidewaysFriction(ScriptObject* self, const WheelFrictionCurve* value)
{
    SelfWheel(self).SetSidewaysFriction(*value);
}

void WheelCollider_set_motorTorque(ScriptObject* self, float value) { SelfWheel(self).SetMotorTorque(value); }
void WheelCollider_set_brakeTorque(ScriptObject* self, float value) { SelfWheel(self).SetBrakeTorque(value); }
float WheelCollider_get_steerAngle(ScriptObject* self) { return SelfWheel(self).GetSteerAngle(); }
void WheelCollider_set_steerAngle(ScriptObject* self, float value) { SelfWheel(self).SetSteerAngle(value); }
float WheelCollider_get_rpm(ScriptObject* self) { return SelfWheel(self).GetRpm(); }

// The data's instance id as the wrapper holds it, unresolved.
void TerrainCollider_set_terrainData(ScriptObject* self, ScriptObject* data)
{
    // self goes through the checked lookup, but of data just the id is read. Terrain data that no
    // longer exists is therefore not noticed here, only when the PPtr is resolved.
    ScriptWrapperToObjectChecked<TerrainCollider>(self)->SetTerrainData(
        PPtr<TerrainData>(ScriptApi::WrapperInstanceID(data)));
}

// Without a contact the script's record keeps every field.
int32_t WheelCollider_GetGroundHit(ScriptObject* self, ScriptWheelHit* out)
{
    // The engine fills a local record, so on a miss out is untouched, its collider included. The
    // raycasts differ in clearing the collider first; here the script has to go by the returned 0
    // or 1.
    WheelHit hit;
    if (!SelfWheel(self).GetGroundHit(hit))
        return 0;
    out->point = hit.point;
    out->normal = hit.normal;
    out->forwardDir = hit.forwardDir;
    out->sidewaysDir = hit.sidewaysDir;
    out->force = hit.force;
    out->forwardSlip = hit.forwardSlip;
    out->sidewaysSlip = hit.sidewaysSlip;
    out->collider = ObjectToScriptWrapper(hit.collider);
    return 1;
}

}  // namespace

// Names must match the script methods letter for letter, INTERNAL prefixes included, and a
// function's parameters must match the script's declaration. The functions have internal linkage,
// so a new one also needs an entry here before scripts can reach it.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics::INTERNAL_get_gravity", &Physics_INTERNAL_get_gravity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics::INTERNAL_CALL_Internal_Raycast", &Physics_INTERNAL_CALL_Internal_Raycast);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast",
                       &Physics_INTERNAL_CALL_Internal_CapsuleCast);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_INTERNAL_CALL_RaycastAll);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Physics::INTERNAL_CALL_OverlapSphere", &Physics_INTERNAL_CALL_OverlapSphere);

// From here on the functions take the script object as an extra first parameter, self; the Physics
// entries above have none.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_get_velocity", &Rigidbody_INTERNAL_get_velocity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_set_velocity", &Rigidbody_INTERNAL_set_velocity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_get_angularVelocity", &Rigidbody_INTERNAL_get_angularVelocity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_set_angularVelocity", &Rigidbody_INTERNAL_set_angularVelocity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::get_drag", &Rigidbody_get_drag);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::set_drag", &Rigidbody_set_drag);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::get_angularDrag", &Rigidbody_get_angularDrag);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::set_angularDrag", &Rigidbody_set_angularDrag);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::get_mass", &Rigidbody_get_mass);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::set_mass", &Rigidbody_set_mass);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::set_useGravity", &Rigidbody_set_useGravity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::get_isKinematic", &Rigidbody_get_isKinematic);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::set_isKinematic", &Rigidbody_set_isKinematic);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::set_freezeRotation", &Rigidbody_set_freezeRotation);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_CALL_AddForce", &Rigidbody_INTERNAL_CALL_AddForce);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_CALL_AddTorque", &Rigidbody_INTERNAL_CALL_AddTorque);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition",
                       &Rigidbody_INTERNAL_CALL_AddForceAtPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity",
                       &Rigidbody_INTERNAL_CALL_GetPointVelocity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_get_centerOfMass", &Rigidbody_INTERNAL_get_centerOfMass);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_set_centerOfMass", &Rigidbody_INTERNAL_set_centerOfMass);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_get_inertiaTensor", &Rigidbody_INTERNAL_get_inertiaTensor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_set_inertiaTensor", &Rigidbody_INTERNAL_set_inertiaTensor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Rigidbody::INTERNAL_CALL_Sleep", &Rigidbody_INTERNAL_CALL_Sleep);

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Joint::get_connectedBody", &Joint_get_connectedBody);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Joint::set_connectedBody", &Joint_set_connectedBody);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Joint::INTERNAL_set_anchor", &Joint_INTERNAL_set_anchor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SpringJoint::set_spring", &SpringJoint_set_spring);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SpringJoint::set_damper", &SpringJoint_set_damper);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SpringJoint::set_maxDistance", &SpringJoint_set_maxDistance);

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider::get_enabled", &Collider_get_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider::set_enabled", &Collider_set_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider::get_attachedRigidbody", &Collider_get_attachedRigidbody);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider::get_isTrigger", &Collider_get_isTrigger);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Collider::set_isTrigger", &Collider_set_isTrigger);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BoxCollider::INTERNAL_get_center", &BoxCollider_INTERNAL_get_center);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BoxCollider::INTERNAL_set_center", &BoxCollider_INTERNAL_set_center);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BoxCollider::INTERNAL_set_size", &BoxCollider_INTERNAL_set_size);

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::INTERNAL_get_center", &WheelCollider_INTERNAL_get_center);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::get_radius", &WheelCollider_get_radius);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::get_suspensionDistance", &WheelCollider_get_suspensionDistance);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::set_suspensionDistance", &WheelCollider_set_suspensionDistance);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::INTERNAL_get_suspensionSpring",
                       &WheelCollider_INTERNAL_get_suspensionSpring);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::INTERNAL_set_suspensionSpring",
                       &WheelCollider_INTERNAL_set_suspensionSpring);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::set_mass", &WheelCollider_set_mass);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::INTERNAL_get_forwardFriction",
                       &WheelCollider_INTERNAL_get_forwardFriction);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::INTERNAL_set_forwardFriction",
                       &WheelCollider_INTERNAL_set_forwardFriction);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::INTERNAL_get_sidewaysFriction",
                       &WheelCollider_INTERNAL_get_sidewaysFriction);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::INTERNAL_set_sidewaysFriction",
                       &WheelCollider_INTERNAL_set_sidewaysFriction);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::set_motorTorque", &WheelCollider_set_motorTorque);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::set_brakeTorque", &WheelCollider_set_brakeTorque);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::get_steerAngle", &WheelCollider_get_steerAngle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::set_steerAngle", &WheelCollider_set_steerAngle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::GetGroundHit", &WheelCollider_GetGroundHit);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WheelCollider::get_rpm", &WheelCollider_get_rpm);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainCollider::set_terrainData", &TerrainCollider_set_terrainData);
