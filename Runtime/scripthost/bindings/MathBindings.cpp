// The script-callable functions behind the script-side math value types:
// pure functions over the engine's math types, which read the script values
// through pointers as their own (the layouts agree). Each carries the clamps,
// thresholds and fallbacks the script side relies on.
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"

namespace {

// Axes no longer than this give no rotation.
constexpr float kAngleAxisMinimumLength = 1e-6f;
// Directions and rotations shorter than this have no orientation.
constexpr float kMathBindingsMinimumLength = 1e-5f;
// Elements within this of the identity's (strictly) make an identity matrix.
constexpr float kIdentityTolerance = 1e-5f;

// Examples: -0.5 gives 0, 0.25 stays, 1.5 gives 1. A NaN fails both comparisons and is returned
// unchanged.
float ClampToUnitInterval(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// ---- Vector3 ----

Vector3f Vector3_INTERNAL_CALL_Slerp(const Vector3f* a, const Vector3f* b, float t)
{
    // The clamp rules out extrapolation: t = 1.5 gives the same result as t = 1.
    return Vector3Slerp(*a, *b, ClampToUnitInterval(t));
}

// ---- Quaternion ----

Quaternionf Quaternion_INTERNAL_CALL_AngleAxis(float angle, const Vector3f* axis)
{
    const float length = Magnitude(*axis);
    // Written as a negated greater-than so that a NaN length also takes the identity branch; a
    // plain less-or-equal test would let it through to the division.
    if (!(length > kAngleAxisMinimumLength))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    // Turns degrees into half the angle in radians, as a quaternion needs: 90 becomes 0.25 * 2 *
    // pi * 0.5, about 0.785.
    const float half = angle / 360.0f * 2.0f * 3.1415927f * 0.5f;
    // Dividing the sine by the length normalises the axis in the same step. For 90 degrees about
    // (0, 2, 0), s is about 0.354, so y becomes 0.707 and w is 0.707.
    const float s = std::sin(half) / length;
    return Quaternionf(axis->x * s, axis->y * s, axis->z * s, std::cos(half));
}

// Tries three answers in order: a rotation from forward and up, then one from forward alone, then
// the identity with a log message.
Quaternionf Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* up)
{
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    if (QuaternionLookRotation(*forward, *up, rotation))
        return rotation;
    const float length = Magnitude(*forward);
    // The full look rotation failed. If forward itself is long enough, the direction can still be
    // honoured.
    if (length > kMathBindingsMinimumLength)
    {
        Matrix33f turn;
        // Turns the +Z axis onto the normalised forward and ignores up, so the roll about the view
        // direction is not controlled by the caller here.
        turn.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), *forward / length);
        return QuaternionFromRotationMatrix(turn);
    }
    LogString("Look rotation viewing vector is zero");
    return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

Quaternionf Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* a, const Quaternionf* b, float t)
{
    return QuaternionSlerp(*a, *b, ClampToUnitInterval(t));
}

// The conjugate equals the inverse only for a unit quaternion. Nothing is rescaled: (0, 0, 0, 2)
// comes back as it is.
Quaternionf Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* q) { return Conjugate(*q); }

Vector3f Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* q)
{
    const float length = Magnitude(*q);
    // Normalises first, so a scaled rotation gives the same angles as its unit form. A length
    // below the threshold would make the division meaningless, so the identity is used instead.
    const Quaternionf unit = length < kMathBindingsMinimumLength ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : *q / length;
    return QuaternionToEulerAngles(unit);
}

Quaternionf Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler)
{
    return QuaternionFromEulerRadians(*euler);
}

// ---- Matrix4x4 ----

Matrix4x4f Matrix4x4_INTERNAL_CALL_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f inverse;
    // The success flag is dropped here; script code that must know whether the matrix could be
    // inverted calls Invert below.
    Matrix4x4f::InvertGeneral(*m, inverse);
    return inverse;
}

bool Matrix4x4_INTERNAL_CALL_Invert(const Matrix4x4f* in, Matrix4x4f* result)
{
    // Writes through the caller's pointer and returns the success flag, so the result should be
    // used only when this is true.
    return Matrix4x4f::InvertGeneral(*in, *result);
}

Matrix4x4f Matrix4x4_INTERNAL_CALL_Transpose(const Matrix4x4f* m)
{
    Matrix4x4f transposed;
    // Transpose works in place, so it runs on a copy and the script's matrix stays unchanged.
    transposed.Copy(*m);
    transposed.Transpose();
    return transposed;
}

bool Matrix4x4_get_isIdentity(const Matrix4x4f* self) { return self->IsIdentity(kIdentityTolerance); }

Matrix4x4f Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* translation, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f m;
    m.ComposeTRS(*translation, *rotation, *scale);
    return m;
}

Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.MakeOrtho(left, right, bottom, top, zNear, zFar);
    return m;
}

Matrix4x4f Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    // fov is handed on without conversion, so its unit is the one MakePerspective takes.
    m.MakePerspective(fov, aspect, zNear, zFar);
    return m;
}

// ---- Bounds ----

bool Bounds_INTERNAL_CALL_Internal_Contains(const AABB* bounds, const Vector3f* point)
{
    return bounds->Contains(*point);
}

float Bounds_INTERNAL_CALL_Internal_SqrDistance(const AABB* bounds, const Vector3f* point)
{
    // The distance is squared: a point 3 units away gives 9, so compare it with a squared radius.
    return bounds->SqrDistanceToPoint(*point);
}

bool Bounds_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
{
    // The pointer goes straight to the intersection test; nothing here sets a distance of its own
    // on a miss.
    return IntersectRayAABB(*ray, *bounds, distance);
}

}  // namespace

// The functions sit in an unnamed namespace, so these registrations are how they are reached from
// outside this source.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Vector3::INTERNAL_CALL_Slerp", &Vector3_INTERNAL_CALL_Slerp);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Quaternion::INTERNAL_CALL_AngleAxis", &Quaternion_INTERNAL_CALL_AngleAxis);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Quaternion::INTERNAL_CALL_LookRotation", &Quaternion_INTERNAL_CALL_LookRotation);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Quaternion::INTERNAL_CALL_Slerp", &Quaternion_INTERNAL_CALL_Slerp);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Quaternion::INTERNAL_CALL_Inverse", &Quaternion_INTERNAL_CALL_Inverse);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                       &Quaternion_INTERNAL_CALL_Internal_ToEulerRad);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                       &Quaternion_INTERNAL_CALL_Internal_FromEulerRad);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Matrix4x4::INTERNAL_CALL_Inverse", &Matrix4x4_INTERNAL_CALL_Inverse);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Matrix4x4::INTERNAL_CALL_Invert", &Matrix4x4_INTERNAL_CALL_Invert);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Matrix4x4::INTERNAL_CALL_Transpose", &Matrix4x4_INTERNAL_CALL_Transpose);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Matrix4x4::get_isIdentity", &Matrix4x4_get_isIdentity);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Matrix4x4::INTERNAL_CALL_TRS", &Matrix4x4_INTERNAL_CALL_TRS);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Matrix4x4::Ortho", &Matrix4x4_Ortho);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Matrix4x4::Perspective", &Matrix4x4_Perspective);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Bounds::INTERNAL_CALL_Internal_Contains", &Bounds_INTERNAL_CALL_Internal_Contains);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance",
                       &Bounds_INTERNAL_CALL_Internal_SqrDistance);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay",
                       &Bounds_INTERNAL_CALL_Internal_IntersectRay);
