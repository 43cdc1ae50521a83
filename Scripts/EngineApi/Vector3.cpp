/*
 * Implements the 3D vector's arithmetic, indexing, hashing and text in C++, and passes only
 * spherical interpolation on to the engine. The static forms do the work, and the instance forms
 * call them on the current value or write the result back into it. Angles are taken between unit
 * vectors, so the lengths of the inputs drop out unless one is too short to have a direction.
 */
#include "Scripts/EngineApi/Vector3.h"

#include <cmath>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kVector3IndexMessage = "Vector3 index out of range: 0, 1 and 2 are valid.";
constexpr const char* kVector3Text = "({0:F1}, {1:F1}, {2:F1})";
// The placeholders have no specifier because the components arrive already formatted as strings.
constexpr const char* kVector3FormattedText = "({0}, {1}, {2})";

}  // namespace

using namespace ValueTypeSupport;

float Vector3::get_Item(int32_t index) const
{
    // One unsigned comparison rejects negative indices as well as those above 2, before the fields
    // are indexed as an array.
    if (static_cast<uint32_t>(index) > 2u)
        RaiseIndexOutOfRange(kVector3IndexMessage);
    return (&x)[index];
}

void Vector3::set_Item(int32_t index, float value)
{
    if (static_cast<uint32_t>(index) > 2u)
        RaiseIndexOutOfRange(kVector3IndexMessage);
    (&x)[index] = value;
}

Vector3 Vector3::Interpolate(Vector3 a, Vector3 b, float t)
{
    // With a.x = 2, b.x = 6 and t = 1.5, t becomes 1 and x ends at 6 rather than 8.
    t = ClampUnit(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The engine call takes its vectors by reference; a and b are this method's own copies, so the
// caller's vectors can't change.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return INTERNAL_CALL_Slerp(&a, &b, t); }

Vector3 Vector3::INTERNAL_CALL_Slerp(Vector3* a, Vector3* b, float t)
{
    // The callable is built on the first call and kept for later ones. Its text names the engine
    // method and must agree with the C++ signature in order and types.
    static ScriptCallable<Vector3(Vector3*, Vector3*, float)> call(
        "OrvaneEngine.Vector3::INTERNAL_CALL_Slerp(OrvaneEngine.Vector3&,OrvaneEngine.Vector3&,System.Single)");
    return call(a, b, t);
}

void Vector3::ComponentProductInPlace(Vector3 scale) { *this = ComponentProduct(*this, scale); }

Vector3 Vector3::UnitOf(Vector3 v)
{
    const float length = LengthOf(v);
    // (0, 3, 4) has length 5 and gives (0, 0.6, 0.8); testing the length first also keeps a zero
    // vector from being divided by 0.
    return length > kUnitThreshold ? op_Division(v, length) : get_zeroVector();
}

void Vector3::NormalizeInPlace() { *this = UnitOf(*this); }

Vector3 Vector3::get_unit() const { return UnitOf(*this); }

float Vector3::LengthOf(Vector3 v) { return std::sqrt(LengthSquaredOf(v)); }

float Vector3::get_length() const { return LengthOf(*this); }

float Vector3::DistanceBetween(Vector3 a, Vector3 b) { return LengthOf(op_Subtraction(a, b)); }

float Vector3::AngleBetween(Vector3 from, Vector3 to)
{
    float d = DotProduct(UnitOf(from), UnitOf(to));
    // Keeps acos within its domain when rounding carries the product slightly beyond 1 or -1.
    // Opposite vectors give -1 and so about 180 degrees.
    d = d < -1.0f ? -1.0f : (d < 1.0f ? d : 1.0f);
    return std::acos(d) * kDegreesPerRadian;
}

Vector3 Vector3::ComponentMinimum(Vector3 a, Vector3 b)
{
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}

Vector3 Vector3::ComponentMaximum(Vector3 a, Vector3 b)
{
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

// The shifts make the order of components count. For (1, 1, 1), each with bits 0x3F800000, the
// result is 0x3F800000 ^ 0xFE000000 ^ 0x0FE00000 = 0xCE600000.
int32_t Vector3::GetHashCode() const { return CombineHashes(FloatHash(x), FloatHash(y), FloatHash(z)); }

bool Vector3::Equals(ScriptObject* other) const
{
    const auto* v = static_cast<const Vector3*>(UnboxedExactly(other, typeid(Vector3)));
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z);
}

ScriptString* Vector3::ToString() const { return FormatBoxedFloats(kVector3Text, {x, y, z}); }

ScriptString* Vector3::ToString(ScriptString* format) const
{
    return FormatEachFloat(kVector3FormattedText, format, {x, y, z});
}

}  // namespace OrvaneEngine

using Vector3ToString = ScriptString*() const;
using Vector3ToStringFormat = ScriptString*(ScriptString*) const;

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector3, FIELD(x), FIELD(y), FIELD(z), METHOD(GetHashCode), METHOD(Equals),
                     METHOD_SIG(ToString, Vector3ToString), METHOD_SIG(ToString, Vector3ToStringFormat));
