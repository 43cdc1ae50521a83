#pragma once

namespace OrvaneEngine {

// A tyre's friction against its slip, laid out as the engine's stored
// "WheelFrictionCurve": the slip and force at the curve's extremum, the slip
// and force where its flat asymptote begins, and a stiffness scale. Scripts
// set all five fields on a fresh (all-zero) value; there are no getters.
struct WheelFrictionCurve {
    float m_ExtremumSlip = 0.0f;
    float m_ExtremumValue = 0.0f;
    float m_AsymptoteSlip = 0.0f;
    float m_AsymptoteValue = 0.0f;
    float m_StiffnessFactor = 0.0f;

    void set_extremumSlip(float value) { m_ExtremumSlip = value; }
    void set_extremumValue(float value) { m_ExtremumValue = value; }
    void set_asymptoteSlip(float value) { m_AsymptoteSlip = value; }
    void set_asymptoteValue(float value) { m_AsymptoteValue = value; }
    void set_stiffnessFactor(float value) { m_StiffnessFactor = value; }
};

}  // namespace OrvaneEngine
