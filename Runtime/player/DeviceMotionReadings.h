#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/threads/RecursiveMutex.h"

// The readings the host hands over from the device's motion sensors: the
// gyroscope's raw rotation rate, the device-motion values (unbiased rotation
// rate, gravity, user acceleration, attitude) and the accelerometer samples.
// The device-motion values are written and read on the main thread; they
// start at zero (the attitude at the identity) and keep the last reading.
//
// The accelerometer samples arrive on the host's sensor queue and meet the
// main thread only under the input lock (recursive: the clear that starts a
// new frame's list is taken while the lock is held). The list holds the
// samples of one input frame, at most 120; the first sample of a later frame
// starts a new list. The last acceleration follows every sample, listed or
// not, and persists across frames.
class DeviceMotionReadings {
public:
    static constexpr size_t kMaxSamplesPerFrame = 120;

    struct AccelerationSample {
        Vector3f acceleration;
        // Seconds since the previous sample; 0 for the first one ever.
        float deltaTime = 0.0f;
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

    // A sample taken at `timestamp` seconds; any thread.
    void AddAccelerationSample(const Vector3f& acceleration, double timestamp);
    // No samples listed, the last acceleration zero; any thread.
    void ClearAccelerationSamples();
    // The last acceleration; any thread.
    Vector3f GetLastAcceleration();
    // A copy of the current frame's list, oldest first; any thread.
    std::vector<AccelerationSample> GetAccelerationSamples();

    // Frame start (main thread): samples from now on belong to a new frame.
    void AdvanceInputFrame() { m_InputFrame.fetch_add(1, std::memory_order_relaxed); }

private:
    Vector3f m_GyroRotationRate;
    Vector3f m_RotationRateUnbiased;
    Vector3f m_Gravity;
    Vector3f m_UserAcceleration;
    Quaternionf m_Attitude;

    std::atomic<uint32_t> m_InputFrame{0};
    RecursiveMutex m_InputLock;
    std::vector<AccelerationSample> m_Samples;
    Vector3f m_LastAcceleration;
    double m_LastTimestamp = 0.0;
    uint32_t m_LastSampleFrame = 0;
};

// The process's readings.
DeviceMotionReadings& GetDeviceMotionReadings();
