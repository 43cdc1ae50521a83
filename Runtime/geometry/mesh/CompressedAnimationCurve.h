#pragma once

#include <cstdint>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/geometry/mesh/PackedBitVectorFloat.h"
#include "Runtime/geometry/mesh/PackedBitVectorInt.h"
#include "Runtime/geometry/mesh/PackedBitVectorQuat.h"

struct QuaternionCurve;

// The packed form of one rotation curve of an animation clip:
// - "m_Times": key times in hundredths of a second above min(0, first key
//   time), delta-coded, truncated toward zero;
// - "m_Values": one 32-bit packed quaternion per key;
// - "m_Slopes": 6-bit floats, the in-slopes of all keys (x, y, z, w each),
//   followed by all out-slopes unless every out-slope equals its in-slope;
// - the wrap modes and the path, copied.
// Serialized as "CompressedAnimationCurve" in the order "m_Path", "m_Times",
// "m_Values", "m_Slopes", "m_PreInfinity", "m_PostInfinity".
class CompressedAnimationCurve {
public:
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }

    void FromQuaternionCurve(const QuaternionCurve& curve);

    // Rebuilds the curve's keys (times come back shifted so that keys before
    // 0 start at 0), wrap modes and path, and resets its caches. A record
    // whose values or slopes do not match its keys (fewer values than keys,
    // fewer than 4 or more than 8 slope floats per key), or whose vectors
    // cannot be decoded, logs one error and leaves the curve without keys (path and
    // wrap modes still copied); false then.
    bool ToQuaternionCurve(QuaternionCurve& curve) const;

    const PackedBitVectorInt& GetTimes() const { return m_Times; }
    const PackedBitVectorQuat& GetValues() const { return m_Values; }
    const PackedBitVectorFloat& GetSlopes() const { return m_Slopes; }
    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    const CoreString& GetPath() const { return m_Path; }

    template <class TransferT>
    void Transfer(TransferT& transfer);

private:
    bool IsDecodable() const;

    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    CoreString m_Path;
};
