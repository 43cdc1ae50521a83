#include "Runtime/player/DeviceMotionReadings.h"

#include <utility>

void DeviceMotionReadings::AddAccelerationSample(const Vector3f& acceleration, double time)
{
    std::lock_guard<std::mutex> lock(m_SampleLock);
    m_Samples.push_back(AccelerationSample{acceleration, time});
}

std::vector<DeviceMotionReadings::AccelerationSample> DeviceMotionReadings::TakeAccelerationSamples()
{
    std::vector<AccelerationSample> taken;
    std::lock_guard<std::mutex> lock(m_SampleLock);
    taken.swap(m_Samples);
    return taken;
}

DeviceMotionReadings& GetDeviceMotionReadings()
{
    static DeviceMotionReadings readings;
    return readings;
}
