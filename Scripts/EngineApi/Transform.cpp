#include "Scripts/EngineApi/Transform.h"

#include "Runtime/scripthost/ScriptCallable.h"

namespace OrvaneEngine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

void Transform::INTERNAL_get_position(Vector3* value)
{
    static ScriptCallable<void(Transform*, Vector3*)> call("OrvaneEngine.Transform::INTERNAL_get_position(OrvaneEngine.Vector3&)");
    call(this, value);
}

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

Vector3 Transform::INTERNAL_CALL_TransformDirection(Transform* self, Vector3* direction)
{
    static ScriptCallable<Vector3(Transform*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_TransformDirection(OrvaneEngine.Transform,OrvaneEngine.Vector3&)");
    return call(self, direction);
}

Vector3 Transform::TransformDirection(Vector3 direction) { return INTERNAL_CALL_TransformDirection(this, &direction); }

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

Vector3 Transform::INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3* position)
{
    static ScriptCallable<Vector3(Transform*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_InverseTransformPoint(OrvaneEngine.Transform,OrvaneEngine.Vector3&)");
    return call(self, position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position) { return INTERNAL_CALL_InverseTransformPoint(this, &position); }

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

void Transform::RotateAroundInternal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAroundInternal(this, &axis, angle); }

void Transform::INTERNAL_CALL_LookAt(Transform* self, Vector3* worldPosition, Vector3* worldUp)
{
    static ScriptCallable<void(Transform*, Vector3*, Vector3*)> call(
        "OrvaneEngine.Transform::INTERNAL_CALL_LookAt(OrvaneEngine.Transform,OrvaneEngine.Vector3&,"
        "OrvaneEngine.Vector3&)");
    call(self, worldPosition, worldUp);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, &worldPosition, &worldUp); }

Transform* Transform::get_parent()
{
    static ScriptCallable<Transform*(Transform*)> call("OrvaneEngine.Transform::get_parentInternal()");
    return call(this);
}

void Transform::set_parent(Transform* value)
{
    static ScriptCallable<void(Transform*, Transform*)> call("OrvaneEngine.Transform::set_parentInternal(OrvaneEngine.Transform)");
    call(this, value);
}

void Transform::SetParent(Transform* parent)
{
    SetParent(parent, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    static ScriptCallable<void(Transform*, Transform*, int32_t)> call("OrvaneEngine.Transform::SetParent(OrvaneEngine.Transform,System.Boolean)");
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

using SetParentKeepingWorld = void(OrvaneEngine::Transform*);
using SetParentChoosingPose = void(OrvaneEngine::Transform*, bool);

}  // namespace

ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component, METHOD(get_position), METHOD(set_position),
                    METHOD(get_localPosition), METHOD(set_localPosition), METHOD(get_localEulerAngles),
                    METHOD(set_localEulerAngles), METHOD(get_rotation), METHOD(set_rotation),
                    METHOD(get_localRotation), METHOD(set_localRotation), METHOD(get_localScale),
                    METHOD(set_localScale), METHOD(get_lossyScale), METHOD(get_worldToLocalMatrix),
                    METHOD(get_localToWorldMatrix), METHOD(TransformDirection), METHOD(InverseTransformDirection),
                    METHOD(TransformPoint), METHOD(InverseTransformPoint), METHOD(RotateAround),
                    METHOD(RotateAroundInternal), METHOD(LookAt), METHOD(get_parent), METHOD(set_parent),
                    METHOD_SIG(SetParent, SetParentKeepingWorld), METHOD_SIG(SetParent, SetParentChoosingPose),
                    METHOD(get_root), METHOD(get_childCount), METHOD(GetChild), METHOD(DetachChildren),
                    METHOD(SetAsFirstSibling), METHOD(Find), METHOD(get_hasChanged), METHOD(set_hasChanged));
