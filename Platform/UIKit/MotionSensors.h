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

    // Gyroscope and device-motion updates run only while enabled; they are
    // off from the start, and the program's start-up clears it again.
    bool IsGyroscopeEnabled() const { return m_GyroscopeEnabled; }
    void DisableGyroscope() { m_GyroscopeEnabled = false; }

private:
    Vector3f m_Acceleration;
    bool m_GyroscopeEnabled = false;
};

// The process's motion sensors.
MotionSensors& GetMotionSensors();

// Clears the process's gyroscope flag (program start-up).
void DisableGyroscope();
