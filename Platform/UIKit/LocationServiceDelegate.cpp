/*
 * Turns the location manager's callbacks into status values and entries in the location record. An
 * update marks its own service as running and then stores the narrowed values; a failure marks
 * both services failed and stores nothing. Headings first go through the motion sensors'
 * compensation, so they follow the same orientation and the same on/off switch as the
 * accelerometer.
 */
#include "Platform/UIKit/LocationServiceDelegate.h"

#include "Platform/System/LocationRecord.h"
#include "Platform/UIKit/MotionSensors.h"

void LocationServiceDelegate::DidUpdateToLocation(cl::LocationManager&, const cl::Location& location,
                                                  const cl::Location*)
{
    m_LocationStatus = kRunning;
    SetLastLocation(location.timestamp, static_cast<float>(location.latitude), static_cast<float>(location.longitude),
                    static_cast<float>(location.altitude), static_cast<float>(location.horizontalAccuracy),
                    static_cast<float>(location.verticalAccuracy));
}

void LocationServiceDelegate::DidUpdateHeading(cl::LocationManager&, const cl::Heading& heading)
{
    m_HeadingStatus = kRunning;
    const Vector3f raw = CompensateReading(
        Vector3f(static_cast<float>(heading.x), static_cast<float>(heading.y), static_cast<float>(heading.z)));
    float magnetic = static_cast<float>(heading.magneticHeading);
    float trueHeading = static_cast<float>(heading.trueHeading);
    // CompensateReading tests this switch itself but CompensateHeading does not, hence the test
    // here. With orientation 2 a heading of 90 becomes 270.
    if (GetCompensateSensors()) {
        magnetic = CompensateHeading(magnetic, GetContentOrientation());
        trueHeading = CompensateHeading(trueHeading, GetContentOrientation());
    }
    SetLastHeading(magnetic, trueHeading, raw.x, raw.y, raw.z, heading.timestamp);
}

bool LocationServiceDelegate::ShouldDisplayHeadingCalibration(cl::LocationManager&) { return false; }

void LocationServiceDelegate::DidFailWithError(cl::LocationManager&, int)
{
    m_LocationStatus = kFailed;
    m_HeadingStatus = kFailed;
}

LocationServiceDelegate& GetLocationServiceDelegate()
{
    // The initialiser runs once, so later calls do not install the delegate again. The instance is
    // static because the manager is given its address.
    static LocationServiceDelegate& delegate = [] () -> LocationServiceDelegate& {
        static LocationServiceDelegate instance;
        cl::GetLocationManager().SetDelegate(&instance);
        return instance;
    }();
    return delegate;
}
