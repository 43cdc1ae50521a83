/*
 * Implements the four-component vector's indexing, interpolation, hashing, boxed equality and
 * text, along with its conversions from and to the smaller vectors. The work runs per component
 * through the shared value type helpers, and the text layout is the one Quaternion uses as well.
 */
#include "Scripts/EngineApi/Vector4.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kVector4IndexMessage = "Vector4 index out of range: 0, 1, 2 and 3 are valid.";

}  // namespace

using namespace ValueTypeSupport;

float Vector4::get_Item(int32_t index) const
{
    // A negative index turns into a huge unsigned number, so this single test covers both ends of
    // the range.
    if (static_cast<uint32_t>(index) > 3u)
        RaiseIndexOutOfRange(kVector4IndexMessage);
    return (&x)[index];
}

void Vector4::set_Item(int32_t index, float value)
{
    if (static_cast<uint32_t>(index) > 3u)
        RaiseIndexOutOfRange(kVector4IndexMessage);
    (&x)[index] = value;
}

Vector4 Vector4::Interpolate(Vector4 a, Vector4 b, float t)
{
    t = ClampUnit(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 Vector4::op_Implicit(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }

// w is dropped without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
Vector3 Vector4::op_Implicit(Vector4 v) { return {v.x, v.y, v.z}; }

Vector4 Vector4::op_Implicit(Vector2 v) { return {v.x, v.y, 0.0f, 0.0f}; }

int32_t Vector4::GetHashCode() const
{
    // All four hash inputs are used here. For four components of 1 the result is 0xD1A00000.
    return CombineHashes(FloatHash(x), FloatHash(y), FloatHash(z), FloatHash(w));
}

bool Vector4::Equals(ScriptObject* other) const
{
    const auto* v = static_cast<const Vector4*>(UnboxedExactly(other, typeid(Vector4)));
    return v != nullptr && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z) &&
           FloatEquals(w, v->w);
}

ScriptString* Vector4::ToString() const { return FormatBoxedFloats(kFourComponentText, {x, y, z, w}); }

}  // namespace OrvaneEngine

// ToString has a single form here, so it is registered by name alone, with no signature to pick an
// overload.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector4, FIELD(x), FIELD(y), FIELD(z), FIELD(w), METHOD(GetHashCode),
                     METHOD(Equals), METHOD(ToString));
