#pragma once

namespace OrvaneEngine {

// One key of an AnimationCurve: its time, value and the slopes arriving at
// and leaving it, laid out like the engine's curve key (four floats).
struct Keyframe {
    float m_Time = 0.0f;
    float m_Value = 0.0f;
    float m_InSlope = 0.0f;
    float m_OutSlope = 0.0f;

    constexpr Keyframe() = default;
    // Both slopes zero.
    constexpr Keyframe(float time, float value) : m_Time(time), m_Value(value) {}
    constexpr Keyframe(float time, float value, float inSlope, float outSlope)
        : m_Time(time), m_Value(value), m_InSlope(inSlope), m_OutSlope(outSlope)
    {
    }

    float get_keyTime() const { return m_Time; }
};

}  // namespace OrvaneEngine
