#pragma once

// The location service of a host without one: no fix, heading or error
// arrives unless the host's recorded input (or a test) delivers one, which
// goes to the delegate at once. Main thread only.
namespace cl {

// The accuracy the service is asked for, in metres (as the platform's
// "kilometer" accuracy constant).
constexpr double kLocationAccuracyKilometer = 1000.0;

struct Location {
    // Seconds since 1970.
    double timestamp = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = 0.0;
};

struct Heading {
    double magneticHeading = 0.0;
    double trueHeading = 0.0;
    // Raw geomagnetic field (microtesla).
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Seconds since 1970.
    double timestamp = 0.0;
};

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void DidUpdateToLocation(LocationManager& manager, const Location& newLocation,
                                     const Location* oldLocation) = 0;
    virtual void DidUpdateHeading(LocationManager& manager, const Heading& heading) = 0;
    virtual bool ShouldDisplayHeadingCalibration(LocationManager& manager) = 0;
    virtual void DidFailWithError(LocationManager& manager, int errorCode) = 0;
};

class LocationManager {
public:
    // Not owned; null sends nothing.
    void SetDelegate(LocationManagerDelegate* delegate) { m_Delegate = delegate; }
    LocationManagerDelegate* Delegate() const { return m_Delegate; }

    // Each reaches the delegate at once; a new fix comes with the previous one.
    void DeliverLocation(const Location& location);
    void DeliverHeading(const Heading& heading);
    void DeliverError(int errorCode);

private:
    LocationManagerDelegate* m_Delegate = nullptr;
    bool m_HasLocation = false;
    Location m_LastLocation;
};

// The process's location manager.
LocationManager& GetLocationManager();

}  // namespace cl
