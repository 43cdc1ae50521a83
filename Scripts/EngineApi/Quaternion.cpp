/*
 * Passes quaternion maths on to the script host and adds Euler conversion, hashing, equality and
 * text around it. The public functions take their arguments by value and hand the addresses of
 * those copies to a matching INTERNAL_CALL_ function, which calls through a ScriptCallable held in
 * a function-local static. The pointers refer to locals, so they are good only until the call
 * returns. The host's Euler calls work in radians; the degree versions scale on the way in or out.
 */
#include "Scripts/EngineApi/Quaternion.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

// Four slots filled in the order x, y, z, w, for the ToString overload that takes a format; the
// plain overload uses kFourComponentText.
constexpr const char* kQuaternionFormattedText = "({0}, {1}, {2}, {3})";

}  // namespace

using namespace ValueTypeSupport;

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) { return INTERNAL_CALL_AngleAxis(angle, &axis); }

Quaternion Quaternion::INTERNAL_CALL_AngleAxis(float angle, Vector3* axis)
{
    // Built on the first call and reused afterwards. The C++ signature and the text must describe
    // the same function: float pairs with System.Single, and Vector3* with OrvaneEngine.Vector3&.
    static ScriptCallable<Quaternion(float, Vector3*)> call(
        "OrvaneEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,OrvaneEngine.Vector3&)");
    return call(angle, axis);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) { return INTERNAL_CALL_LookRotation(&forward, &up); }

Quaternion Quaternion::LookRotation(Vector3 forward)
{
    // The host takes up by address, so the default (0, 1, 0) needs a named local.
    Vector3 up = Vector3::get_axisY();
    return INTERNAL_CALL_LookRotation(&forward, &up);
}

Quaternion Quaternion::INTERNAL_CALL_LookRotation(Vector3* forward, Vector3* up)
{
    static ScriptCallable<Quaternion(Vector3*, Vector3*)> call(
        "OrvaneEngine.Quaternion::INTERNAL_CALL_LookRotation(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&)");
    return call(forward, up);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return INTERNAL_CALL_Slerp(&a, &b, t); }

Quaternion Quaternion::INTERNAL_CALL_Slerp(Quaternion* a, Quaternion* b, float t)
{
    static ScriptCallable<Quaternion(Quaternion*, Quaternion*, float)> call(
        "OrvaneEngine.Quaternion::INTERNAL_CALL_Slerp(OrvaneEngine.Quaternion&,OrvaneEngine.Quaternion&,System.Single)");
    return call(a, b, t);
}

Quaternion Quaternion::Inverse(Quaternion q) { return INTERNAL_CALL_Inverse(&q); }

Quaternion Quaternion::INTERNAL_CALL_Inverse(Quaternion* q)
{
    static ScriptCallable<Quaternion(Quaternion*)> call(
        "OrvaneEngine.Quaternion::INTERNAL_CALL_Inverse(OrvaneEngine.Quaternion&)");
    return call(q);
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion q) { return INTERNAL_CALL_Internal_ToEulerRad(&q); }

Vector3 Quaternion::INTERNAL_CALL_Internal_ToEulerRad(Quaternion* q)
{
    static ScriptCallable<Vector3(Quaternion*)> call(
        "OrvaneEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(OrvaneEngine.Quaternion&)");
    return call(q);
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler) { return INTERNAL_CALL_Internal_FromEulerRad(&euler); }

Quaternion Quaternion::INTERNAL_CALL_Internal_FromEulerRad(Vector3* euler)
{
    static ScriptCallable<Quaternion(Vector3*)> call(
        "OrvaneEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(OrvaneEngine.Vector3&)");
    return call(euler);
}

Vector3 Quaternion::get_eulerAngles() const { return Internal_ToEulerRad(*this) * kDegreesPerRadian; }

Quaternion Quaternion::FromEulerDegrees(float x, float y, float z)
{
    // Scaled before the call: (0, 90, 0) degrees goes in as about (0, 1.5708, 0) radians.
    return Internal_FromEulerRad(Vector3(x, y, z) * kRadiansPerDegree);
}

Quaternion Quaternion::FromEulerDegrees(Vector3 euler) { return Internal_FromEulerRad(euler * kRadiansPerDegree); }

Vector3 Quaternion::ToEulerRadians() const { return Internal_ToEulerRad(*this); }

Vector3 Quaternion::AsEulerRadians() const { return Internal_ToEulerRad(*this); }

int32_t Quaternion::GetHashCode() const
{
    // Argument order is part of the result, since each position is shifted differently: h(x) ^
    // (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1).
    return CombineHashes(FloatHash(x), FloatHash(y), FloatHash(z), FloatHash(w));
}

bool Quaternion::Equals(ScriptObject* other) const
{
    const auto* q = static_cast<const Quaternion*>(UnboxedExactly(other, typeid(Quaternion)));
    // The null test must come first, as a box of another type gives no pointer to read. Unlike
    // operator!=, which compares the dot product with a threshold, this goes component by
    // component, so q and a slightly rotated q are not equal here.
    return q != nullptr && FloatEquals(x, q->x) && FloatEquals(y, q->y) && FloatEquals(z, q->z) &&
           FloatEquals(w, q->w);
}

ScriptString* Quaternion::ToString() const { return FormatBoxedFloats(kFourComponentText, {x, y, z, w}); }

ScriptString* Quaternion::ToString(ScriptString* format) const
{
    return FormatEachFloat(kQuaternionFormattedText, format, {x, y, z, w});
}

}  // namespace OrvaneEngine

using QuaternionToString = ScriptString*() const;
using QuaternionToStringFormat = ScriptString*(ScriptString*) const;

// ToString is overloaded, so its name alone is ambiguous; the two signature aliases pick which
// overload each entry registers.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Quaternion, FIELD(x), FIELD(y), FIELD(z), FIELD(w), METHOD(GetHashCode),
                     METHOD(Equals), METHOD_SIG(ToString, QuaternionToString),
                     METHOD_SIG(ToString, QuaternionToStringFormat));
