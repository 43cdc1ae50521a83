#pragma once

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// The zero of a curve value type (a default quaternion is the identity, not zero).
template <class T>
constexpr T ZeroCurveValue()
{
    return T{};
}
template <>
constexpr Quaternionf ZeroCurveValue<Quaternionf>()
{
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// One key of a curve over values of type T (float, Vector3f or Quaternionf).
// A slope component of +infinity marks a step: the segment holds the left
// key's value up to the next key. -infinity has no special meaning.
template <class T>
struct KeyframeTpl {
    float time = 0.0f;
    T value = ZeroCurveValue<T>();
    T inSlope = ZeroCurveValue<T>();   // arriving at this key
    T outSlope = ZeroCurveValue<T>();  // leaving this key

    constexpr KeyframeTpl() = default;
    // Both slopes zero.
    constexpr KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue) {}
    constexpr KeyframeTpl(float inTime, const T& inValue, const T& in, const T& out)
        : time(inTime), value(inValue), inSlope(in), outSlope(out)
    {
    }

    // Serialized as "time", "value", "inSlope", "outSlope", no padding.
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

using Keyframe = KeyframeTpl<float>;
using KeyframeVec3 = KeyframeTpl<Vector3f>;
using KeyframeQuat = KeyframeTpl<Quaternionf>;
