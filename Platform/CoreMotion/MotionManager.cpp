/*
 * Simulates an accelerometer shared by the process and polls it from one thread per running
 * manager. The shared reading has its own lock; each manager's stop lock and signal let a stop cut
 * short the wait between readings.
 */
#include "Platform/CoreMotion/MotionManager.h"

#include <chrono>
#include <optional>
#include <utility>

#include "Platform/System/MonotonicClock.h"

namespace {

struct SimulatedAccelerometer {
    std::mutex lock;
    bool installed = false;
    std::optional<AccelerometerData> reading;
};

SimulatedAccelerometer& Accelerometer()
{
    static SimulatedAccelerometer accelerometer;
    return accelerometer;
}

// Returns a copy, so the handler later runs without holding the accelerometer's lock.
std::optional<AccelerometerData> CurrentReading()
{
    SimulatedAccelerometer& accelerometer = Accelerometer();
    std::lock_guard<std::mutex> guard(accelerometer.lock);
    return accelerometer.reading;
}

}  // namespace

void InstallSimulatedAccelerometer()
{
    std::lock_guard<std::mutex> guard(Accelerometer().lock);
    Accelerometer().installed = true;
}

bool IsSimulatedAccelerometerInstalled()
{
    std::lock_guard<std::mutex> guard(Accelerometer().lock);
    return Accelerometer().installed;
}

void SetSimulatedAcceleration(double x, double y, double z)
{
    std::lock_guard<std::mutex> guard(Accelerometer().lock);
    Accelerometer().reading = AccelerometerData{x, y, z, 0.0};
}

MotionManager::~MotionManager() { StopAccelerometerUpdates(); }

void MotionManager::StartAccelerometerUpdates(float interval, AccelerometerHandler handler)
{
    StopAccelerometerUpdates();
    // Running updates have ended by now, even if these arguments are refused. The negated
    // comparison also turns away NaN.
    if (!IsAccelerometerAvailable() || !(interval > 0.0f) || !handler)
        return;
    m_Interval = interval;
    // Needs no lock: the old thread is joined and the new one not yet started.
    m_Stopping = false;
    m_Queue = std::thread(&MotionManager::RunQueue, this, std::move(handler), interval);
}

void MotionManager::StopAccelerometerUpdates()
{
    if (!m_Queue.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_StopLock);
        m_Stopping = true;
    }
    m_StopSignal.notify_all();
    // Waits for the queue's thread, so the call must come from another one.
    m_Queue.join();
}

void MotionManager::RunQueue(AccelerometerHandler handler, float interval)
{
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(interval));
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> guard(m_StopLock);
    for (;;) {
        // Counts from the last due time, not from now, so handler time causes no drift: at 20 ms,
        // a handler taking 5 ms leaves a wait of about 15.
        next += period;
        // The predicate also catches a stop requested while the handler ran, when nobody was
        // waiting for the signal.
        if (m_StopSignal.wait_until(guard, next, [this] { return m_Stopping; }))
            return;
        std::optional<AccelerometerData> reading = CurrentReading();
        if (!reading)
            continue;
        reading->timestamp = MonotonicSecondsSinceStart();
        guard.unlock();
        handler(*reading);
        guard.lock();
    }
}
