#pragma once

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"

struct AccelerometerData;

// The device's motion sensors as the game sees them: the motion manager and
// its queue (Platform/CoreMotion), and the rotation of every reading into the
// orientation the content is shown in, so that "up" on the device is "up" on
// the screen.
//
// Orientation compensation of a planar pair (x, y) with content orientation
// o, applied only while compensation is on (it is from the start): 2 (upside
// down) gives (-x, -y), 3 gives (-y, x), 4 gives (y, -x), any other leaves it.
// A z component is never changed.
Vector2f CompensateForOrientation(float x, float y, int orientation);
// An attitude in the content's orientation: unchanged for orientations other
// than 2, 3 and 4, else attitude * correction(o) (Hamilton product) with the
// corrections 2: (0, 0, 1, 0), 3: (0, 0, 0.70710677, -0.70710677),
// 4: (0, 0, -0.70710677, -0.70710677).
Quaternionf CompensateAttitude(const Quaternionf& attitude, int orientation);
// A compass heading (degrees) in the content's orientation:
// fmod(h + 360 + offset, 360) with the offset -180 (2), -270 (3), -90 (4),
// 0 otherwise.
float CompensateHeading(float heading, int orientation);

// The content orientation (1 to 4) the readings are rotated into: written by
// the main view on the main thread, read by the sensor queue; one atomic word.
void SetContentOrientation(int orientation);
int GetContentOrientation();
// Whether readings are rotated; on from the start. Any thread.
void SetCompensateSensors(bool compensate);
bool GetCompensateSensors();
// The planar pair, the attitude and the heading compensated for the current
// content orientation when compensation is on.
Vector3f CompensateReading(const Vector3f& reading);

// Where the accelerometer's compensated samples go (x, y, z, the sample's
// timestamp); called on the sensor queue's thread.
using AccelerationSink = void (*)(float x, float y, float z, double timestamp);

// Graphics start-up. Creates the queue and the motion manager when missing;
// while the gyroscope is enabled, starts the gyroscope and device-motion
// updates the hardware has. Only when the manager is new: with an
// accelerometer and a frequency above 0, starts accelerometer updates every
// 1 / frequency seconds, handing each sample to OnAccelerometerSample. The
// sink replaces the one OnAccelerometerSample passes samples on to. Main
// thread.
void StartMotionSensors(int accelerometerFrequency, AccelerationSink sink);
// Stops every update (waiting for a running sample) and releases the manager
// and the queue. Main thread.
void StopMotionSensors();
// The accelerometer handler: the acceleration narrowed to float, (x, y)
// compensated, handed to the sink with the sample's timestamp.
void OnAccelerometerSample(const AccelerometerData& data);
// Whether accelerometer updates are running (for the host's own checks).
bool AreAccelerometerUpdatesRunning();
// True when the manager exists and reports a gyroscope.
bool IsGyroAvailable();

// What the frame start stores of the gyroscope and device motion, each
// compensated: zeros and the identity attitude without data (always here:
// the gyroscope never runs).
struct MotionReadings {
    Vector3f rotationRate;
    Vector3f rotationRateUnbiased;
    Vector3f userAcceleration;
    Vector3f gravity;
    Quaternionf attitude;
};
MotionReadings ReadMotionSensors();
