/*
 * Keeps one static record; each setter replaces its whole half of it, so a reference from the
 * getter shows later updates too.
 */
#include "Platform/System/LocationRecord.h"

namespace {

LocationRecord& Record()
{
    static LocationRecord record;
    return record;
}

}  // namespace

const LocationRecord& GetLocationRecord() { return Record(); }

void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy)
{
    // Positional: timestamp comes first here, last in Heading.
    Record().lastLocation = {timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void SetLastHeading(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp)
{
    Record().lastHeading = {magneticHeading, trueHeading, x, y, z, timestamp};
}
