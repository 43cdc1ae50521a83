// The script-callable functions behind the script-side Transform: pose,
// matrices, space conversions, parenting, children and lookup by path. Each
// resolves its own object first (a RectTransform is a Transform too) and
// forwards to the Transform component.
#include <cstdint>
#include <string>

#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"

namespace {

// Forward directions shorter than this cannot be looked along.
constexpr float kLookAtMinimumLength = 1e-5f;

// The result is dereferenced at once, so the binding functions count on the checked lookup never
// handing back null and make no test of their own for self.
Transform& SelfTransform(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<Transform>(self);
}

// No null test is made here: a null from a parent, child or path lookup goes on to
// ObjectToScriptWrapper as it is.
ScriptObject* Wrap(Transform* transform)
{
    return ObjectToScriptWrapper(transform);
}

// ---- Pose ----

void Transform_INTERNAL_get_position(ScriptObject* self, Vector3f* value) { *value = SelfTransform(self).GetPosition(); }
// The pointer leads to the script's own vector, read as the engine's type. That holds only while
// sizes and field offsets agree, which ValueTypeLayouts.cpp asserts at compile time.
void Transform_INTERNAL_set_position(ScriptObject* self, const Vector3f* value) { SelfTransform(self).SetPosition(*value); }
void Transform_INTERNAL_get_localPosition(ScriptObject* self, Vector3f* value) { *value = SelfTransform(self).GetLocalPosition(); }
void Transform_INTERNAL_set_localPosition(ScriptObject* self, const Vector3f* value) { SelfTransform(self).SetLocalPosition(*value); }
// Euler angles cross in degrees, while RotateAroundInternal takes radians.
void Transform_INTERNAL_get_localEulerAngles(ScriptObject* self, Vector3f* value)
{
    *value = SelfTransform(self).GetLocalEulerDegrees();
}
void Transform_INTERNAL_set_localEulerAngles(ScriptObject* self, const Vector3f* value)
{
    SelfTransform(self).SetLocalEulerDegrees(*value);
}
void Transform_INTERNAL_get_rotation(ScriptObject* self, Quaternionf* value) { *value = SelfTransform(self).GetRotation(); }
void Transform_INTERNAL_set_rotation(ScriptObject* self, const Quaternionf* value) { SelfTransform(self).SetRotation(*value); }
void Transform_INTERNAL_get_localRotation(ScriptObject* self, Quaternionf* value) { *value = SelfTransform(self).GetLocalRotation(); }
void Transform_INTERNAL_set_localRotation(ScriptObject* self, const Quaternionf* value)
{
    SelfTransform(self).SetLocalRotation(*value);
}
void Transform_INTERNAL_get_localScale(ScriptObject* self, Vector3f* value) { *value = SelfTransform(self).GetLocalScale(); }
void Transform_INTERNAL_set_localScale(ScriptObject* self, const Vector3f* value) { SelfTransform(self).SetLocalScale(*value); }
void Transform_INTERNAL_get_lossyScale(ScriptObject* self, Vector3f* value) { *value = SelfTransform(self).GetLossyScale(); }
void Transform_INTERNAL_get_worldToLocalMatrix(ScriptObject* self, Matrix4x4f* value)
{
    *value = SelfTransform(self).GetWorldToLocalMatrix();
}
void Transform_INTERNAL_get_localToWorldMatrix(ScriptObject* self, Matrix4x4f* value)
{
    *value = SelfTransform(self).GetLocalToWorldMatrix();
}

// ---- Space conversions and rotation ----

Vector3f Transform_INTERNAL_CALL_TransformDirection(ScriptObject* self, const Vector3f* direction)
{
    return SelfTransform(self).TransformDirection(*direction);
}
Vector3f Transform_INTERNAL_CALL_InverseTransformDirection(ScriptObject* self, const Vector3f* direction)
{
    return SelfTransform(self).InverseTransformDirection(*direction);
}
Vector3f Transform_INTERNAL_CALL_TransformPoint(ScriptObject* self, const Vector3f* point)
{
    return SelfTransform(self).TransformPoint(*point);
}
Vector3f Transform_INTERNAL_CALL_InverseTransformPoint(ScriptObject* self, const Vector3f* point)
{
    return SelfTransform(self).InverseTransformPointToLocal(*point);
}
// The axis is in world space and the angle in radians: a quarter turn is about 1.5708 here, but 90
// in the Euler angle functions.
void Transform_INTERNAL_CALL_RotateAroundInternal(ScriptObject* self, const Vector3f* worldAxis, float radians)
{
    SelfTransform(self).RotateAroundAxis(*worldAxis, radians);
}

// The world rotation that looks along `forward` with `up` as near the y axis
// as the two allow; when they are parallel, the shortest turn of the z axis
// onto `forward`. False for a forward too short to look along.
bool LookRotationFor(const Vector3f& forward, const Vector3f& up, Quaternionf& rotation)
{
    // Set before either attempt, so the out value never keeps what the caller had in it. After a
    // false return it still must not be applied as a rotation.
    rotation = Quaternionf();
    if (QuaternionLookRotation(forward, up, rotation))
        return true;
    // Reached only when the general solution failed; the length tells the two causes apart. A
    // target at the transform's own position gives length 0 and ends here with false. A target 10
    // units straight up with up (0, 1, 0) gives forward (0, 10, 0), which is long enough and goes
    // on to the fallback.
    if (Magnitude(forward) <= kLookAtMinimumLength)
        return false;
    Matrix33f fromTo;
    // The length test above keeps Normalize away from a zero vector. In the straight-up example
    // (0, 10, 0) becomes (0, 1, 0), and z is turned onto it by a quarter turn about the x axis.
    // `up` plays no part in this branch, so the roll is whatever the shortest turn leaves.
    fromTo.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), Normalize(forward));
    rotation = QuaternionFromRotationMatrix(fromTo);
    return true;
}

// The direction is the target minus the transform's world position, so both have to be in world
// space. When no rotation can be found the transform keeps the one it has, and nothing is raised.
void Transform_INTERNAL_CALL_LookAt(ScriptObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    Transform& transform = SelfTransform(self);
    Quaternionf rotation;
    if (LookRotationFor(*worldPosition - transform.GetPosition(), *worldUp, rotation))
        transform.SetRotation(rotation);
}

// ---- Hierarchy ----

ScriptObject* Transform_get_parentInternal(ScriptObject* self) { return Wrap(SelfTransform(self).GetParent()); }

// The parent goes through the unchecked lookup, since having no parent is a valid request:
// SetParent takes null to detach, as DetachChildren uses it. This form always keeps the world
// pose. The result of SetParent is dropped, so a refusal is not reported to the script from here.
void Transform_set_parentInternal(ScriptObject* self, ScriptObject* parent)
{
    Transform& transform = SelfTransform(self);
    transform.SetParent(ScriptWrapperToObject<Transform>(parent), SetParentMode::KeepWorld);
}

// With an unrotated, unscaled parent at x = 10 and a root object at x = 5, a non-zero
// worldPositionStays leaves the object at world x = 5 with local x = -5; zero keeps local x = 5
// and so moves it to world x = 15.
void Transform_SetParent(ScriptObject* self, ScriptObject* parent, int32_t worldPositionStays)
{
    Transform& transform = SelfTransform(self);
    transform.SetParent(ScriptWrapperToObject<Transform>(parent),
                        worldPositionStays != 0 ? SetParentMode::KeepWorld : SetParentMode::KeepLocal);
}

ScriptObject* Transform_get_root(ScriptObject* self) { return Wrap(SelfTransform(self).GetRoot()); }

int32_t Transform_get_childCount(ScriptObject* self) { return SelfTransform(self).GetChildCount(); }

ScriptObject* Transform_GetChild(ScriptObject* self, int32_t index)
{
    Transform& transform = SelfTransform(self);
    // Tested before ChildAt sees the index: with three children 0 to 2 pass, while -1 and 3 raise.
    // The code relies on the raise not returning, as the lookup follows directly.
    if (index < 0 || index >= transform.GetChildCount())
        ScriptApi::RaiseOrvaneException("Transform child out of bounds");
    return Wrap(transform.ChildAt(index));
}

// Detaches the first child while there is one; stops at a child that cannot
// be re-parented (or no longer exists), which leaves the rest attached.
void Transform_DetachChildren(ScriptObject* self)
{
    Transform& transform = SelfTransform(self);
    // The count is read again on each pass because a successful SetParent removes the child from
    // this list and the next one moves to index 0. Stepping an index instead would skip every
    // second child. Leaving on failure matters as well: a child that stays at index 0 would
    // otherwise keep the loop running forever.
    while (transform.GetChildCount() > 0)
    {
        Transform* child = transform.ChildAt(0);
        if (child == nullptr || !child->SetParent(nullptr, SetParentMode::KeepWorld))
            return;
    }
}

void Transform_SetAsFirstSibling(ScriptObject* self) { SelfTransform(self).SetAsFirstSibling(); }

ScriptObject* Transform_Find(ScriptObject* self, ScriptString* name)
{
    Transform& transform = SelfTransform(self);
    // Held in a local so the UTF-8 text outlives the pointer given to Find. The path is passed as
    // a C string, so an embedded zero character would end it early.
    const std::string path = ScriptStringToUtf8(name);
    return Wrap(transform.Find(path.c_str()));
}

// Reading does not clear the flag here; a script that wants to notice the next change has to write
// false itself.
int32_t Transform_get_hasChanged(ScriptObject* self) { return SelfTransform(self).GetHasChanged() ? 1 : 0; }

// Any non-zero value counts as true, so scripts can raise the flag as well as clear it.
void Transform_set_hasChanged(ScriptObject* self, int32_t value) { SelfTransform(self).SetHasChanged(value != 0); }

}  // namespace

// Each entry pairs a full script method name with a function's address. Arguments cross as raw
// pointers, floats and 32-bit integers, so a changed parameter list here needs the same change in
// the script-side declaration.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_position", &Transform_INTERNAL_get_position);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_set_position", &Transform_INTERNAL_set_position);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_localPosition", &Transform_INTERNAL_get_localPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_set_localPosition", &Transform_INTERNAL_set_localPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_localEulerAngles", &Transform_INTERNAL_get_localEulerAngles);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_set_localEulerAngles", &Transform_INTERNAL_set_localEulerAngles);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_rotation", &Transform_INTERNAL_get_rotation);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_set_rotation", &Transform_INTERNAL_set_rotation);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_localRotation", &Transform_INTERNAL_get_localRotation);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_set_localRotation", &Transform_INTERNAL_set_localRotation);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_localScale", &Transform_INTERNAL_get_localScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_set_localScale", &Transform_INTERNAL_set_localScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_lossyScale", &Transform_INTERNAL_get_lossyScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_worldToLocalMatrix", &Transform_INTERNAL_get_worldToLocalMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_get_localToWorldMatrix", &Transform_INTERNAL_get_localToWorldMatrix);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_CALL_TransformDirection", &Transform_INTERNAL_CALL_TransformDirection);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
                       &Transform_INTERNAL_CALL_InverseTransformDirection);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_CALL_TransformPoint", &Transform_INTERNAL_CALL_TransformPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
                       &Transform_INTERNAL_CALL_InverseTransformPoint);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
                       &Transform_INTERNAL_CALL_RotateAroundInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::INTERNAL_CALL_LookAt", &Transform_INTERNAL_CALL_LookAt);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::get_parentInternal", &Transform_get_parentInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::set_parentInternal", &Transform_set_parentInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::SetParent", &Transform_SetParent);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::get_root", &Transform_get_root);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::get_childCount", &Transform_get_childCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::GetChild", &Transform_GetChild);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::DetachChildren", &Transform_DetachChildren);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::SetAsFirstSibling", &Transform_SetAsFirstSibling);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::Find", &Transform_Find);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::get_hasChanged", &Transform_get_hasChanged);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Transform::set_hasChanged", &Transform_set_hasChanged);
