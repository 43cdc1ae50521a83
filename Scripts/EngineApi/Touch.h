#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/TouchPhase.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// One touch of the frame, as the engine writes it (40 bytes): id, position
// and raw position in pixels (origin at the bottom left), movement since the
// last frame, time delta, number of taps and phase.
struct Touch {
    ORVANE_SCRIPT_ACCESS;

public:
    int32_t get_touchId() const { return m_TouchId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_positionDelta() const { return m_PositionDelta; }
    int32_t get_tapTotal() const { return m_TapTotal; }
    TouchPhase get_phase() const { return m_Phase; }

private:
    int32_t m_TouchId = 0;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta = 0.0f;
    int32_t m_TapTotal = 0;
    TouchPhase m_Phase = TouchPhase::Began;
};

}  // namespace OrvaneEngine
