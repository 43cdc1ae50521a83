#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The motion manager of a host without motion hardware, with its operation
// queue. A device has no accelerometer, gyroscope or device motion until the
// host's recorded input (or a test) installs the simulated accelerometer;
// from then on the accelerometer reports the reading last set, and nothing
// before the first one. Updates run on the queue's own thread: at each
// interval the handler gets the current reading, stamped with the monotonic
// clock. Gyroscope and device-motion data never exist here.

struct AccelerometerData {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Seconds of the monotonic clock.
    double timestamp = 0.0;
};

// The simulated accelerometer, process-wide; any thread.
void InstallSimulatedAccelerometer();
bool IsSimulatedAccelerometerInstalled();
// The reading the accelerometer reports from now on (units of gravity).
void SetSimulatedAcceleration(double x, double y, double z);

class MotionManager {
public:
    using AccelerometerHandler = std::function<void(const AccelerometerData&)>;

    MotionManager() = default;
    // Stops the updates (and their thread).
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const { return IsSimulatedAccelerometerInstalled(); }
    bool IsGyroAvailable() const { return false; }
    bool IsDeviceMotionAvailable() const { return false; }

    // Starts delivering the accelerometer's readings to the handler on the
    // queue's thread, one every `interval` seconds (above 0); replaces
    // running updates. Nothing starts without an accelerometer.
    void StartAccelerometerUpdates(float interval, AccelerometerHandler handler);
    // Waits for a running handler call to finish; no call follows.
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const { return m_Queue.joinable(); }
    float AccelerometerUpdateInterval() const { return m_Interval; }

private:
    void RunQueue(AccelerometerHandler handler, float interval);

    std::thread m_Queue;
    std::mutex m_StopLock;
    std::condition_variable m_StopSignal;
    bool m_Stopping = false;
    float m_Interval = 0.0f;
};
