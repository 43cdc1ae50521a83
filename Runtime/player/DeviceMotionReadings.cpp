/*
 * Collects accelerometer samples from the sensor thread into a list per input frame and hands out
 * copies under the same lock. There is no clearing at the frame start: the first sample that sees
 * a new frame number empties the old list.
 */
#include "Runtime/player/DeviceMotionReadings.h"

#include <mutex>

void DeviceMotionReadings::AddAccelerationSample(const Vector3f& acceleration, double timestamp)
{
    std::lock_guard<RecursiveMutex> lock(m_InputLock);
    const uint32_t frame = m_InputFrame.load(std::memory_order_relaxed);
    if (m_LastSampleFrame != frame)
        ClearAccelerationSamples();
    // Samples beyond the limit are not listed but still update the last acceleration and timestamp
    // below.
    if (m_Samples.size() < kMaxSamplesPerFrame) {
        // Clearing leaves m_LastTimestamp alone, so the interval spans frames: samples at 10.00
        // and 10.01 seconds give 0.01 even when a new list starts between them.
        const double deltaTime = m_LastTimestamp > 0.0 ? timestamp - m_LastTimestamp : 0.0;
        m_Samples.push_back(AccelerationSample{acceleration, static_cast<float>(deltaTime)});
    }
    m_LastAcceleration = acceleration;
    m_LastTimestamp = timestamp;
    m_LastSampleFrame = frame;
}

void DeviceMotionReadings::ClearAccelerationSamples()
{
    std::lock_guard<RecursiveMutex> lock(m_InputLock);
    m_Samples.clear();
    m_LastAcceleration = Vector3f();
}

Vector3f DeviceMotionReadings::GetLastAcceleration()
{
    std::lock_guard<RecursiveMutex> lock(m_InputLock);
    return m_LastAcceleration;
}

std::vector<DeviceMotionReadings::AccelerationSample> DeviceMotionReadings::GetAccelerationSamples()
{
    std::lock_guard<RecursiveMutex> lock(m_InputLock);
    return m_Samples;
}

DeviceMotionReadings& GetDeviceMotionReadings()
{
    // Never destroyed: a process that exits while the sensor queue still
    // delivers must not hand a sample to a destroyed lock.
    static DeviceMotionReadings& readings = *new DeviceMotionReadings;
    return readings;
}
