#pragma once

#include "Runtime/core/math/Vector3f.h"

// The device's motion sensors on a host without them: the accelerometer
// reports nothing (a zero vector) unless the host's recorded input script
// (or a test) hands over a reading. Main thread only.
class MotionSensors {
public:
    // The latest accelerometer vector, in units of gravity.
    const Vector3f& GetAcceleration() const { return m_Acceleration; }
    // A new reading; it stays the latest until the next one.
    void SetAcceleration(const Vector3f& acceleration) { m_Acceleration = acceleration; }

private:
    Vector3f m_Acceleration;
};

// The process's motion sensors.
MotionSensors& GetMotionSensors();
