/*
 * Implements the 2D vector's out-of-line arithmetic, its conversions to and from Vector3, and the
 * methods the script runtime sees. Length, distance, unit vector and angle build on one another,
 * so a change to the length or to the unit threshold reaches them all. Hashing, boxed equality and
 * text go through the shared value type helpers, and the registration at the end exposes them to
 * scripts.
 */
#include "Scripts/EngineApi/Vector2.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kVector2IndexMessage = "Vector2 index out of range: 0 and 1 are valid.";
constexpr const char* kVector2Text = "({0:F1}, {1:F1})";
constexpr const char* kVector2FormattedText = "({0}, {1})";

}  // namespace

using namespace ValueTypeSupport;

float Vector2::get_Item(int32_t index) const
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails like 2
    // does.
    if (static_cast<uint32_t>(index) > 1u)
        RaiseIndexOutOfRange(kVector2IndexMessage);
    // Indexing from x relies on the fields lying next to each other in declared order.
    return (&x)[index];
}

void Vector2::set_Item(int32_t index, float value)
{
    if (static_cast<uint32_t>(index) > 1u)
        RaiseIndexOutOfRange(kVector2IndexMessage);
    (&x)[index] = value;
}

Vector2 Vector2::Interpolate(Vector2 a, Vector2 b, float t)
{
    t = ClampUnit(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::get_unit() const
{
    const float length = get_length();
    // (3, 4) has length 5 and gives (0.6, 0.8). A NaN length fails the comparison and gives zero
    // too.
    return length > kUnitThreshold ? op_Division(*this, length) : get_zeroVector();
}

void Vector2::NormalizeInPlace() { *this = get_unit(); }

float Vector2::get_length() const { return std::sqrt(LengthSquaredOf(*this)); }

float Vector2::DistanceBetween(Vector2 a, Vector2 b) { return op_Subtraction(a, b).get_length(); }

float Vector2::AngleBetween(Vector2 from, Vector2 to)
{
    float d = DotProduct(from.get_unit(), to.get_unit());
    // Rounding can push the product of two unit vectors just past 1, where acos would return NaN;
    // the clamp prevents that.
    d = d < -1.0f ? -1.0f : (d < 1.0f ? d : 1.0f);
    return std::acos(d) * kDegreesPerRadian;
}

Vector2 Vector2::op_Implicit(Vector3 v) { return {v.x, v.y}; }

Vector3 Vector2::op_Implicit(Vector2 v) { return {v.x, v.y, 0.0f}; }

int32_t Vector2::GetHashCode() const { return CombineHashes(FloatHash(x), FloatHash(y)); }

bool Vector2::Equals(ScriptObject* other) const
{
    // Boxed equality is exact, unlike ==, which accepts a tiny distance.
    const auto* v = static_cast<const Vector2*>(UnboxedExactly(other, typeid(Vector2)));
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y);
}

ScriptString* Vector2::ToString() const { return FormatBoxedFloats(kVector2Text, {x, y}); }

ScriptString* Vector2::ToString(ScriptString* format) const
{
    return FormatEachFloat(kVector2FormattedText, format, {x, y});
}

}  // namespace OrvaneEngine

using Vector2ToString = ScriptString*() const;
using Vector2ToStringFormat = ScriptString*(ScriptString*) const;

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector2, FIELD(x), FIELD(y), METHOD(GetHashCode), METHOD(Equals),
                     METHOD_SIG(ToString, Vector2ToString), METHOD_SIG(ToString, Vector2ToStringFormat));
