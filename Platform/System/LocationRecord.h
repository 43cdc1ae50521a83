#pragma once

// The last location fix and compass heading the location service reported,
// process-wide; each fix overwrites the previous one. Main thread only.
struct LocationRecord {
    struct Heading {
        // Degrees.
        float magneticHeading = 0.0f;
        float trueHeading = 0.0f;
        // Raw geomagnetic field.
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        // Seconds since 1970.
        double timestamp = 0.0;
    };
    struct Location {
        // Seconds since 1970.
        double timestamp = 0.0;
        // Degrees.
        float latitude = 0.0f;
        float longitude = 0.0f;
        // Metres.
        float altitude = 0.0f;
        float horizontalAccuracy = 0.0f;
        float verticalAccuracy = 0.0f;
    };
    Heading lastHeading;
    Location lastLocation;
};

const LocationRecord& GetLocationRecord();
void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float x, float y, float z, double timestamp);
