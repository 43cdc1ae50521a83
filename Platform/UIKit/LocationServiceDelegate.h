#pragma once

#include "Platform/CoreLocation/LocationManager.h"

// The location manager's delegate: stores each fix and heading in the
// location record (Platform/System/LocationRecord.h) and keeps the service's
// status. Headings are compensated for the content orientation like the
// motion sensors (Platform/UIKit/MotionSensors.h). Starting a location
// manager is up to its owner; this only answers it. Main thread only.
class LocationServiceDelegate : public cl::LocationManagerDelegate {
public:
    enum Status : int { kStopped = 0, kRunning = 2, kFailed = 3 };

    static constexpr float kDefaultDesiredAccuracy = static_cast<float>(cl::kLocationAccuracyKilometer);
    static constexpr float kDefaultDistanceFilter = 500.0f;

    // Status running; the record gets the fix's timestamp, latitude,
    // longitude and altitude narrowed to float, and both accuracies.
    void DidUpdateToLocation(cl::LocationManager& manager, const cl::Location& newLocation,
                             const cl::Location* oldLocation) override;
    // Heading status running; the raw (x, y) compensated, the magnetic and
    // true headings compensated, stored with the heading's timestamp.
    void DidUpdateHeading(cl::LocationManager& manager, const cl::Heading& heading) override;
    // Never: no calibration panel.
    bool ShouldDisplayHeadingCalibration(cl::LocationManager& manager) override;
    // Both statuses failed; later updates set them running again.
    void DidFailWithError(cl::LocationManager& manager, int errorCode) override;

    int LocationStatus() const { return m_LocationStatus; }
    int HeadingStatus() const { return m_HeadingStatus; }
    float DesiredAccuracy() const { return m_DesiredAccuracy; }
    void SetDesiredAccuracy(float accuracy) { m_DesiredAccuracy = accuracy; }
    float DistanceFilter() const { return m_DistanceFilter; }
    void SetDistanceFilter(float distance) { m_DistanceFilter = distance; }

private:
    int m_LocationStatus = kStopped;
    int m_HeadingStatus = kStopped;
    float m_DesiredAccuracy = kDefaultDesiredAccuracy;
    float m_DistanceFilter = kDefaultDistanceFilter;
};

// The process's delegate, installed on the process's location manager by its
// first call.
LocationServiceDelegate& GetLocationServiceDelegate();
