/*
 * Rotates sensor values into the content orientation and runs the accelerometer. A sample arrives
 * in OnAccelerometerSample on the manager's queue thread, is compensated with the current
 * orientation and goes to the sink. The orientation, the switch and the sink are atomics because
 * that thread reads them while others may write; the manager pointer is a plain one and stays on
 * the main thread. StartMotionSensors takes effect in full only when no manager exists, so
 * changing the frequency needs StopMotionSensors first.
 */
#include "Platform/UIKit/MotionSensors.h"

#include <atomic>
#include <cmath>
#include <memory>

#include "Platform/CoreMotion/MotionManager.h"

namespace {

// Orientation and switch are separate atomics, so a sample may see a new value of one with the old
// value of the other. Relaxed order is enough, since neither announces other data.
std::atomic<int> s_ContentOrientation{1};
std::atomic<bool> s_CompensateSensors{true};

// The manager owns the queue thread it delivers samples on.
std::unique_ptr<MotionManager> s_Manager;
std::atomic<AccelerationSink> s_Sink{nullptr};

constexpr float kHalfSqrt2 = 0.70710677f;

}  // namespace

// Turns by multiples of 90 degrees, done by swapping and negating, so no rounding occurs. For (2,
// 3), orientation 3 gives (-3, 2) and orientation 4 gives (3, -2).
Vector2f CompensateForOrientation(float x, float y, int orientation)
{
    switch (orientation) {
    case 2: return Vector2f(-x, -y);
    case 3: return Vector2f(-y, x);
    case 4: return Vector2f(y, -x);
    default: return Vector2f(x, y);
    }
}

Quaternionf CompensateAttitude(const Quaternionf& a, int orientation)
{
    // Each correction is a unit quaternion about z, so the product keeps the attitude's length.
    // The identity attitude with orientation 3 yields the correction itself, (0, 0, 0.70710677,
    // -0.70710677).
    Quaternionf q;
    switch (orientation) {
    case 2: q = Quaternionf(0, 0, 1, 0); break;
    case 3: q = Quaternionf(0, 0, kHalfSqrt2, -kHalfSqrt2); break;
    case 4: q = Quaternionf(0, 0, -kHalfSqrt2, -kHalfSqrt2); break;
    default: return a;
    }
    // The order of the factors matters: the attitude is on the left and the correction on the
    // right, and swapping them would give another rotation for a tilted device.
    return Quaternionf(a.w * q.x + a.x * q.w + a.y * q.z - a.z * q.y,
                       a.w * q.y - a.x * q.z + a.y * q.w + a.z * q.x,
                       a.w * q.z + a.x * q.y - a.y * q.x + a.z * q.w,
                       a.w * q.w - a.x * q.x - a.y * q.y - a.z * q.z);
}

float CompensateHeading(float heading, int orientation)
{
    float offset = 0.0f;
    switch (orientation) {
    case 2: offset = -180.0f; break;
    case 3: offset = -270.0f; break;
    case 4: offset = -90.0f; break;
    default: break;
    }
    // fmod keeps the sign of its first argument, so 360 is added to keep the sum positive for
    // headings from 0 up. With orientation 3, heading 10 gives 10 + 360 - 270 = 100.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

void SetContentOrientation(int orientation) { s_ContentOrientation.store(orientation, std::memory_order_relaxed); }
int GetContentOrientation() { return s_ContentOrientation.load(std::memory_order_relaxed); }
void SetCompensateSensors(bool compensate) { s_CompensateSensors.store(compensate, std::memory_order_relaxed); }
bool GetCompensateSensors() { return s_CompensateSensors.load(std::memory_order_relaxed); }

Vector3f CompensateReading(const Vector3f& reading)
{
    if (!GetCompensateSensors())
        return reading;
    const Vector2f planar = CompensateForOrientation(reading.x, reading.y, GetContentOrientation());
    return Vector3f(planar.x, planar.y, reading.z);
}

void StartMotionSensors(int accelerometerFrequency, AccelerationSink sink)
{
    // Stored before updates start, so that the first sample already finds its sink; a call with
    // the manager running still replaces it.
    s_Sink.store(sink);
    const bool newManager = s_Manager == nullptr;
    if (newManager)
        s_Manager = std::make_unique<MotionManager>();
    // Gyroscope and device-motion updates are never enabled (and this
    // manager has neither): only the accelerometer starts.
    if (!newManager || !s_Manager->IsAccelerometerAvailable() || accelerometerFrequency <= 0)
        return;
    // The frequency is above 0 here, so the division is sound; 50 gives an interval of 0.02
    // seconds.
    s_Manager->StartAccelerometerUpdates(1.0f / static_cast<float>(accelerometerFrequency), &OnAccelerometerSample);
}

void StopMotionSensors()
{
    // Updates are stopped while the manager still exists, and only then is it released. The sink
    // stays stored; the next start overwrites it.
    if (s_Manager != nullptr)
        s_Manager->StopAccelerometerUpdates();
    s_Manager.reset();
}

void OnAccelerometerSample(const AccelerometerData& data)
{
    const Vector3f acceleration = CompensateReading(
        Vector3f(static_cast<float>(data.x), static_cast<float>(data.y), static_cast<float>(data.z)));
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // replaces the sink in between.
    if (AccelerationSink sink = s_Sink.load())
        sink(acceleration.x, acceleration.y, acceleration.z, data.timestamp);
}

bool AreAccelerometerUpdatesRunning() { return s_Manager != nullptr && s_Manager->IsAccelerometerActive(); }

bool IsGyroAvailable() { return s_Manager != nullptr && s_Manager->IsGyroAvailable(); }

MotionReadings ReadMotionSensors()
{
    // Neither gyroscope data nor device motion exists on this host: the
    // readings are zeros and the identity attitude, then compensated.
    MotionReadings readings;
    readings.attitude = Quaternionf(0, 0, 0, 1);
    readings.rotationRate = CompensateReading(readings.rotationRate);
    readings.rotationRateUnbiased = CompensateReading(readings.rotationRateUnbiased);
    readings.userAcceleration = CompensateReading(readings.userAcceleration);
    readings.gravity = CompensateReading(readings.gravity);
    if (GetCompensateSensors())
        readings.attitude = CompensateAttitude(readings.attitude, GetContentOrientation());
    return readings;
}
