#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <typeinfo>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

// What the value types (vectors, rotations, matrices, colours, rectangles,
// boxes) share: their thresholds, float hashing and equality, index errors
// and text forms.
namespace OrvaneEngine::ValueTypeSupport {

// Squared distances below this compare equal (the float just below 1e-10).
inline constexpr float kEqualityThreshold = 9.9999994e-11f;
// Vectors no longer than this have no direction: their unit vector is zero.
inline constexpr float kUnitThreshold = 1e-5f;
// Rotations whose dot product exceeds this compare equal (0.9999990).
inline constexpr float kRotationEqualityThreshold = 0.999999f;
inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr float kRadiansPerDegree = 0.017453292f;

// The text form of four components, shared by Vector4 and Quaternion.
inline constexpr const char* kFourComponentText = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

// The float's bit pattern read as a signed integer.
inline int32_t FloatHash(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// h ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1), left shifts wrapping, right shifts
// arithmetic.
inline int32_t CombineHashes(int32_t h0, int32_t h1, int32_t h2 = 0, int32_t h3 = 0)
{
    const int32_t shiftedLeft = static_cast<int32_t>(static_cast<uint32_t>(h1) << 2);
    return h0 ^ shiftedLeft ^ (h2 >> 2) ^ (h3 >> 1);
}

// Exact comparison in which NaN equals NaN (what boxed Equals compares with).
inline bool FloatEquals(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// 0 below 0, 1 above 1, t otherwise (NaN passes through).
inline float ClampUnit(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Raises "System"."IndexOutOfRangeException" with the message.
[[noreturn]] void RaiseIndexOutOfRange(const char* message);

// The value inside `boxed` when it is a boxed value of exactly that class,
// else null.
const void* UnboxedExactly(ScriptObject* boxed, const std::type_info& valueType);

// `text` filled with the values boxed as floats, in order.
ScriptString* FormatBoxedFloats(const char* text, std::initializer_list<float> values);
// `text` filled with each value's own text under the numeric `format`.
ScriptString* FormatEachFloat(const char* text, ScriptString* format, std::initializer_list<float> values);
// `text` filled with the given objects (boxed values or strings), in order.
ScriptString* FormatObjects(const char* text, std::initializer_list<ScriptObject*> values);
// The value boxed.
ScriptObject* BoxValue(const std::type_info& valueType, const void* value);

}  // namespace OrvaneEngine::ValueTypeSupport
