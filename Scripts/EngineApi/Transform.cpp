/*
 * Gives scripts a transform's pose, hierarchy and space conversions by forwarding to engine calls
 * that are named by signature strings. No pose is kept here: a getter asks the engine again each
 * time, and a setter hands its value straight over. Value types cross by pointer through the
 * INTERNAL_ members, and the public members wrap these so that callers work with plain values.
 * Translate, Rotate and the direction getters add vector or quaternion arithmetic on top of the
 * same calls. The child enumerator walks the children by index, and the registrations at the end
 * describe the members to the script runtime.
 */
#include "Scripts/EngineApi/Transform.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/RectTransform.h"

namespace OrvaneEngine {

namespace {

// Pi / 180. The engine's rotation call takes radians while Rotate and RotateAround take degrees,
// so 90 becomes about 1.5708 on the way.
constexpr float kDegreesToRadians = 0.017453292f;

constexpr const char* kRectTransformParentWarning =
    "The parent of a RectTransform is being set through the parent property. Use SetParent instead, with "
    "worldPositionStays false to keep the local orientation and scale rather than the world ones.";

}  // namespace

// The pattern of the engine calls below: the static callable is built from its signature string on
// the first call and then shared by all transforms. The template types have to agree with that
// string, where a `Vector3&` is a pointer here. `this` goes first although an instance signature
// does not list it.
void Transform::INTERNAL_get_position(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_get_position(OrvaneEngine.Vector3&)");
    call(this, value);
}

// The engine writes its answer into a local, which is then returned by value, so the caller holds
// a snapshot: changing it moves nothing until it is passed to set_position. The other value
// getters work the same way.
Vector3 Transform::get_position()
{
    Vector3 value;
    INTERNAL_get_position(&value);
    return value;
}

void Transform::INTERNAL_set_position(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_set_position(OrvaneEngine.Vector3&)");
    call(this, value);
}

// `value` is this function's own copy, so the pointer given to the engine is good only for the
// length of the call. The other value setters share this rule.
void Transform::set_position(Vector3 value) { INTERNAL_set_position(&value); }

void Transform::INTERNAL_get_localPosition(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_get_localPosition(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 Transform::get_localPosition()
{
    Vector3 value;
    INTERNAL_get_localPosition(&value);
    return value;
}

void Transform::INTERNAL_set_localPosition(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_set_localPosition(OrvaneEngine.Vector3&)");
    call(this, value);
}

void Transform::set_localPosition(Vector3 value) { INTERNAL_set_localPosition(&value); }

void Transform::INTERNAL_get_localEulerAngles(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_get_localEulerAngles(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 Transform::get_localEulerAngles()
{
    Vector3 value;
    INTERNAL_get_localEulerAngles(&value);
    return value;
}

void Transform::INTERNAL_set_localEulerAngles(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_set_localEulerAngles(OrvaneEngine.Vector3&)");
    call(this, value);
}

void Transform::set_localEulerAngles(Vector3 value) { INTERNAL_set_localEulerAngles(&value); }

// Worked out from the world rotation on each call, whereas the local Euler angles have engine
// calls of their own.
Vector3 Transform::get_eulerAngles() { return get_rotation().get_eulerAngles(); }

// The angles are turned into a quaternion and not stored, so reading them back can give a
// different triple for the same rotation: 370 degrees about one axis is the same turn as 10.
void Transform::set_eulerAngles(Vector3 value) { set_rotation(Quaternion::FromEulerDegrees(value)); }

// Each of the three direction getters reads the rotation afresh. A caller that needs several axes
// of one pose can read get_rotation once and multiply it by the unit axes itself.
Vector3 Transform::get_rightDirection() { return get_rotation() * Vector3(1.0f, 0.0f, 0.0f); }

Vector3 Transform::get_upDirection() { return get_rotation() * Vector3(0.0f, 1.0f, 0.0f); }

Vector3 Transform::get_forwardDirection() { return get_rotation() * Vector3(0.0f, 0.0f, 1.0f); }

void Transform::INTERNAL_get_rotation(Quaternion* value)
{
    static ScriptCallable<void(Transform*, Quaternion*)> call("OrvaneEngine.Transform::INTERNAL_get_rotation(OrvaneEngine.Quaternion&)");
    call(this, value);
}

Quaternion Transform::get_rotation()
{
    Quaternion value;
    INTERNAL_get_rotation(&value);
    return value;
}

void Transform::INTERNAL_set_rotation(Quaternion* value)
{
    static ScriptCallable<void(Transform*, Quaternion*)> call("OrvaneEngine.Transform::INTERNAL_set_rotation(OrvaneEngine.Quaternion&)");
    call(this, value);
}

void Transform::set_rotation(Quaternion value) { INTERNAL_set_rotation(&value); }

void Transform::INTERNAL_get_localRotation(Quaternion* value)
{
    static ScriptCallable<void(Transform*, Quaternion*)> call("OrvaneEngine.Transform::INTERNAL_get_localRotation(OrvaneEngine.Quaternion&)");
    call(this, value);
}

Quaternion Transform::get_localRotation()
{
    Quaternion value;
    INTERNAL_get_localRotation(&value);
    return value;
}

void Transform::INTERNAL_set_localRotation(Quaternion* value)
{
    static ScriptCallable<void(Transform*, Quaternion*)> call("OrvaneEngine.Transform::INTERNAL_set_localRotation(OrvaneEngine.Quaternion&)");
    call(this, value);
}

void Transform::set_localRotation(Quaternion value) { INTERNAL_set_localRotation(&value); }

void Transform::INTERNAL_get_localScale(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_get_localScale(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 Transform::get_localScale()
{
    Vector3 value;
    INTERNAL_get_localScale(&value);
    return value;
}

void Transform::INTERNAL_set_localScale(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_set_localScale(OrvaneEngine.Vector3&)");
    call(this, value);
}

void Transform::set_localScale(Vector3 value) { INTERNAL_set_localScale(&value); }

// The world scale can only be read, as there is no setter to match; scale is changed through
// set_localScale.
void Transform::INTERNAL_get_lossyScale(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_get_lossyScale(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 Transform::get_lossyScale()
{
    Vector3 value;
    INTERNAL_get_lossyScale(&value);
    return value;
}

void Transform::INTERNAL_get_worldToLocalMatrix(Matrix4x4* value)
{
    static ScriptCallable<void(Transform*, Matrix4x4*)> call("OrvaneEngine.Transform::INTERNAL_get_worldToLocalMatrix(OrvaneEngine.Matrix4x4&)");
    call(this, value);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    Matrix4x4 value;
    INTERNAL_get_worldToLocalMatrix(&value);
    return value;
}

void Transform::INTERNAL_get_localToWorldMatrix(Matrix4x4* value)
{
    static ScriptCallable<void(Transform*, Matrix4x4*)> call("OrvaneEngine.Transform::INTERNAL_get_localToWorldMatrix(OrvaneEngine.Matrix4x4&)");
    call(this, value);
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    Matrix4x4 value;
    INTERNAL_get_localToWorldMatrix(&value);
    return value;
}

// The INTERNAL_CALL_ members are static and take the transform as `self`, so their signature
// strings do list it as the first parameter. Those that convert vectors return the result by value
// instead of filling a pointer.
Vector3 Transform::INTERNAL_CALL_TransformDirection(Transform* self, Vector3* direction)
{
    static ScriptCallable<Vector3(Transform*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_TransformDirection(OrvaneEngine.Transform,OrvaneEngine.Vector3&)");
    return call(self, direction);
}

Vector3 Transform::TransformDirection(Vector3 direction) { return INTERNAL_CALL_TransformDirection(this, &direction); }

// Goes through the vector overload, so both forms give the same result.
Vector3 Transform::TransformDirection(float x, float y, float z) { return TransformDirection(Vector3(x, y, z)); }

Vector3 Transform::INTERNAL_CALL_InverseTransformDirection(Transform* self, Vector3* direction)
{
    static ScriptCallable<Vector3(Transform*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_InverseTransformDirection(OrvaneEngine.Transform,OrvaneEngine.Vector3&)");
    return call(self, direction);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) { return INTERNAL_CALL_InverseTransformDirection(this, &direction); }

Vector3 Transform::INTERNAL_CALL_TransformPoint(Transform* self, Vector3* position)
{
    static ScriptCallable<Vector3(Transform*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_TransformPoint(OrvaneEngine.Transform,OrvaneEngine.Vector3&)");
    return call(self, position);
}

Vector3 Transform::TransformPoint(Vector3 position) { return INTERNAL_CALL_TransformPoint(this, &position); }

Vector3 Transform::TransformPoint(float x, float y, float z) { return TransformPoint(Vector3(x, y, z)); }

Vector3 Transform::INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3* position)
{
    static ScriptCallable<Vector3(Transform*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_InverseTransformPoint(OrvaneEngine.Transform,OrvaneEngine.Vector3&)");
    return call(self, position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position) { return INTERNAL_CALL_InverseTransformPoint(this, &position); }

// Reads the world position, adds the offset and writes it back, so the offset must be in world
// space by the time of the sum. With World, (1, 2, 3) moved by (0, 0, 5) ends at (1, 2, 8).
void Transform::Translate(Vector3 translation, TransformSpace relativeTo)
{
    // Own-axis offsets are turned into world ones as a direction, not as a point: a point would
    // also take on the transform's position and scale. A scale of 2 therefore does not double the
    // distance.
    if (relativeTo != TransformSpace::World)
        translation = TransformDirection(translation);
    set_position(get_position() + translation);
}

// Both branches build the same turn `q`; they differ in which side of the present rotation it is
// multiplied on.
void Transform::Rotate(Vector3 eulerAngles, TransformSpace relativeTo)
{
    const Quaternion q = Quaternion::FromEulerDegrees(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == TransformSpace::Self)
    {
        // With `q` on the right it acts in the transform's own axes. Swapping the factors would
        // turn about the parent's axes instead.
        set_localRotation(get_localRotation() * q);
        return;
    }
    // r x (inverse(r) x q x r), each factor read from the engine again.
    const Quaternion r = get_rotation();
    // Undoes the present world rotation. Together with the factors below it expresses the world
    // turn `q` in the transform's own axes.
    const Quaternion inverse = Quaternion::Inverse(get_rotation());
    const Quaternion turned = inverse * q;
    // For a unit rotation r and its inverse cancel, which leaves q x r: the old rotation followed
    // by a turn about the world axes. Nothing is written before this line, so the reads of
    // get_rotation all come before the change.
    set_rotation(r * (turned * get_rotation()));
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle, TransformSpace relativeTo)
{
    Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
}

// The engine call expects a world-space axis and radians, so both are converted here first.
void Transform::Rotate(Vector3 axis, float angle, TransformSpace relativeTo)
{
    // Only a local axis needs converting. `axis` is a copy, so the caller's vector is left as it
    // was.
    if (relativeTo == TransformSpace::Self)
        axis = get_transform()->TransformDirection(axis);
    INTERNAL_CALL_RotateAroundInternal(this, &axis, angle * kDegreesToRadians);
}

// Takes `axis` as a world one with no conversion, which makes it equal to the axis form of Rotate
// with World.
void Transform::RotateAround(Vector3 axis, float angle)
{
    RotateAroundInternal(axis, angle * kDegreesToRadians);
}

void Transform::INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3* axis, float angle)
{
    static ScriptCallable<void(Transform*, Vector3*, float)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_RotateAroundInternal(OrvaneEngine.Transform,OrvaneEngine.Vector3&,"
        "System.Single)");
    call(self, axis, angle);
}

// `angle` is already in radians here; passing degrees would turn 90 into 90 radians, more than
// fourteen full turns.
void Transform::RotateAroundInternal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAroundInternal(this, &axis, angle); }

void Transform::INTERNAL_CALL_LookAt(Transform* self, Vector3* worldPosition, Vector3* worldUp)
{
    static ScriptCallable<void(Transform*, Vector3*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_LookAt(OrvaneEngine.Transform,OrvaneEngine.Vector3&,"
        "OrvaneEngine.Vector3&)");
    call(self, worldPosition, worldUp);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, &worldPosition, &worldUp); }

void Transform::LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3(0.0f, 1.0f, 0.0f)); }

// Reads the target's position once, at the time of the call, so the transform does not go on
// following a target that moves later.
void Transform::LookAt(Transform* target, Vector3 worldUp)
{
    // This test has to come before get_position, which would otherwise be called on a null or
    // destroyed target.
    if (Object::op_Implicit(target))
        LookAt(target->get_position(), worldUp);
}

void Transform::LookAt(Transform* target) { LookAt(target, Vector3(0.0f, 1.0f, 0.0f)); }

// The engine knows this call as get_parentInternal, so the string differs from the member's name
// on purpose and must not be changed to match it.
Transform* Transform::get_parent()
{
    static ScriptCallable<Transform*(Transform*)> call("OrvaneEngine.Transform::get_parentInternal()");
    return call(this);
}

void Transform::set_parent(Transform* value)
{
    // Only a warning, with this transform passed along as its context; control goes on to the
    // engine call below in either case. SetParent does not make this check.
    if (ScriptCasts::IsInstance<RectTransform>(this))
        Debug::LogWarningMessage(ScriptApi::NewStringUtf8(kRectTransformParentWarning), this);
    static ScriptCallable<void(Transform*, Transform*)> call("OrvaneEngine.Transform::set_parentInternal(OrvaneEngine.Transform)");
    call(this, value);
}

void Transform::SetParent(Transform* parent)
{
    SetParent(parent, true);
}

// The other overload passes true, so the world pose is kept unless a caller asks otherwise.
void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    static ScriptCallable<void(Transform*, Transform*, int32_t)> call("OrvaneEngine.Transform::SetParent(OrvaneEngine.Transform,System.Boolean)");
    // Booleans cross to the engine as 32-bit integers, here as exactly 1 or 0.
    call(this, parent, worldPositionStays ? 1 : 0);
}

Transform* Transform::get_root()
{
    static ScriptCallable<Transform*(Transform*)> call("OrvaneEngine.Transform::get_root()");
    return call(this);
}

int32_t Transform::get_childCount()
{
    static ScriptCallable<int32_t(Transform*)> call("OrvaneEngine.Transform::get_childCount()");
    return call(this);
}

// The index is passed on unchecked; the range test and its error belong to the engine call.
Transform* Transform::GetChild(int32_t index)
{
    static ScriptCallable<Transform*(Transform*, int32_t)> call("OrvaneEngine.Transform::GetChild(System.Int32)");
    return call(this, index);
}

void Transform::DetachChildren()
{
    static ScriptCallable<void(Transform*)> call("OrvaneEngine.Transform::DetachChildren()");
    call(this);
}

void Transform::SetAsFirstSibling()
{
    static ScriptCallable<void(Transform*)> call("OrvaneEngine.Transform::SetAsFirstSibling()");
    call(this);
}

Transform* Transform::Find(ScriptString* name)
{
    static ScriptCallable<Transform*(Transform*, ScriptString*)> call("OrvaneEngine.Transform::Find(System.String)");
    return call(this, name);
}

// A second name for Find, with the same path rules and the same null when nothing matches.
Transform* Transform::FindChildByPath(ScriptString* name) { return Find(name); }

Transform::Enumerator* Transform::GetEnumerator() { return Enumerator::New(this); }

// ---- Child enumerator ----

Transform::Enumerator* Transform::Enumerator::New(Transform* outer)
{
    Enumerator* enumerator = NewScriptObject<Enumerator>();
    // One before the first child, because MoveNext steps before it compares. A get_Current before
    // any MoveNext would ask for child -1, which raises.
    enumerator->currentIndex = -1;
    enumerator->outer = outer;
    return enumerator;
}

// With two children the index goes 0, 1, 2 and the results are true, true, false. The index steps
// even when the answer is false, so get_Current raises after the end until Reset is called.
bool Transform::Enumerator::MoveNext()
{
    if (outer == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    // Counted again on each step, so children added or removed during the walk change where it
    // ends. Code that reparents children while enumerating should collect them first.
    const int32_t count = outer->get_childCount();
    return ++currentIndex < count;
}

ScriptObject* Transform::Enumerator::get_Current()
{
    if (outer == nullptr)
        ScriptApi::RaiseNullReferenceForObject();
    return outer->GetChild(currentIndex);
}

// `outer` stays, so the same enumerator can walk the same transform again.
void Transform::Enumerator::Reset() { currentIndex = -1; }

// The flag arrives as an integer, and any value but 0 counts as true.
bool Transform::get_hasChanged()
{
    static ScriptCallable<int32_t(Transform*)> call("OrvaneEngine.Transform::get_hasChanged()");
    return call(this) != 0;
}

void Transform::set_hasChanged(bool value)
{
    static ScriptCallable<void(Transform*, int32_t)> call("OrvaneEngine.Transform::set_hasChanged(System.Boolean)");
    call(this, value ? 1 : 0);
}

}  // namespace OrvaneEngine

namespace {

using OrvaneEngine::Transform;
using OrvaneEngine::TransformSpace;
using OrvaneEngine::Vector3;

using SetParentKeepingWorld = void(Transform*);
using SetParentChoosingPose = void(Transform*, bool);
using VectorOfVector = Vector3(Vector3);
using VectorOfXYZ = Vector3(float, float, float);
using RotateByEuler = void(Vector3, TransformSpace);
using RotateByXYZ = void(float, float, float, TransformSpace);
using RotateAboutAxis = void(Vector3, float, TransformSpace);
using LookAtPosition = void(Vector3, Vector3);
using LookAtPositionUpright = void(Vector3);
using LookAtTarget = void(Transform*, Vector3);
using LookAtTargetUpright = void(Transform*);

}  // namespace

// MoveNext, get_Current and Reset are registered as virtual because script code reaches them
// through the IEnumerator interface.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform::Enumerator, System::Object, IMPLEMENTS(System::Collections::IEnumerator),
                    PRIVATE_FIELD(outer), PRIVATE_FIELD(currentIndex), VIRTUAL_METHOD(MoveNext),
                    VIRTUAL_METHOD(get_Current), VIRTUAL_METHOD(Reset));

// Overloaded members need METHOD_SIG with one of the aliases above, since the name alone does not
// say which overload is meant. Default arguments are not part of a function type, so the Rotate
// aliases spell out TransformSpace. A new overload needs an alias and an entry here; the INTERNAL_
// members are left out of the list.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component, METHOD(get_position), METHOD(set_position),
                    METHOD(get_localPosition), METHOD(set_localPosition), METHOD(get_localEulerAngles),
                    METHOD(set_localEulerAngles), METHOD(get_rotation), METHOD(set_rotation),
                    METHOD(get_localRotation), METHOD(set_localRotation), METHOD(get_localScale),
                    METHOD(set_localScale), METHOD(get_lossyScale), METHOD(get_worldToLocalMatrix),
                    METHOD(get_localToWorldMatrix), METHOD(get_eulerAngles), METHOD(set_eulerAngles),
                    METHOD(get_rightDirection), METHOD(get_upDirection), METHOD(get_forwardDirection),
                    METHOD_SIG(TransformDirection, VectorOfVector), METHOD_SIG(TransformDirection, VectorOfXYZ),
                    METHOD(InverseTransformDirection), METHOD_SIG(TransformPoint, VectorOfVector),
                    METHOD_SIG(TransformPoint, VectorOfXYZ), METHOD(InverseTransformPoint), METHOD(Translate),
                    METHOD_SIG(Rotate, RotateByEuler), METHOD_SIG(Rotate, RotateByXYZ),
                    METHOD_SIG(Rotate, RotateAboutAxis), METHOD(RotateAround), METHOD(RotateAroundInternal),
                    METHOD_SIG(LookAt, LookAtPosition), METHOD_SIG(LookAt, LookAtPositionUpright),
                    METHOD_SIG(LookAt, LookAtTarget), METHOD_SIG(LookAt, LookAtTargetUpright), METHOD(get_parent),
                    METHOD(set_parent), METHOD_SIG(SetParent, SetParentKeepingWorld),
                    METHOD_SIG(SetParent, SetParentChoosingPose), METHOD(get_root), METHOD(get_childCount),
                    METHOD(GetChild), METHOD(DetachChildren), METHOD(SetAsFirstSibling), METHOD(Find),
                    METHOD(FindChildByPath), METHOD(GetEnumerator), METHOD(get_hasChanged),
                    METHOD(set_hasChanged));
