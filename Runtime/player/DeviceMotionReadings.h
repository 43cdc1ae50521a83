#pragma once

#include <mutex>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

// The readings the host hands over from the device's motion sensors: the
// gyroscope's raw rotation rate, the device-motion values (unbiased rotation
// rate, gravity, user acceleration, attitude) and the accelerometer samples.
// The device-motion values are written and read on the main thread; the
// accelerometer samples arrive on the host's sensor queue and are kept under
// a lock until the main thread takes them. All values start at zero (the
// attitude at the identity) and keep the last reading.
class DeviceMotionReadings {
public:
    struct AccelerationSample {
        Vector3f acceleration;
        double time = 0.0;
    };

    const Vector3f& GetGyroRotationRate() const { return m_GyroRotationRate; }
    void SetGyroRotationRate(const Vector3f& rate) { m_GyroRotationRate = rate; }
    const Vector3f& GetRotationRateUnbiased() const { return m_RotationRateUnbiased; }
    void SetRotationRateUnbiased(const Vector3f& rate) { m_RotationRateUnbiased = rate; }
    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity) { m_Gravity = gravity; }
    const Vector3f& GetUserAcceleration() const { return m_UserAcceleration; }
    void SetUserAcceleration(const Vector3f& acceleration) { m_UserAcceleration = acceleration; }
    const Quaternionf& GetAttitude() const { return m_Attitude; }
    void SetAttitude(const Quaternionf& attitude) { m_Attitude = attitude; }

    // Appends a sample; any thread.
    void AddAccelerationSample(const Vector3f& acceleration, double time);
    // The samples appended since the last call, oldest first; they are removed.
    // Any thread.
    std::vector<AccelerationSample> TakeAccelerationSamples();

private:
    Vector3f m_GyroRotationRate;
    Vector3f m_RotationRateUnbiased;
    Vector3f m_Gravity;
    Vector3f m_UserAcceleration;
    Quaternionf m_Attitude;
    std::mutex m_SampleLock;
    std::vector<AccelerationSample> m_Samples;
};

// The process's readings.
DeviceMotionReadings& GetDeviceMotionReadings();
