#pragma once

#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

// Where listener 0 is and how it is turned.
struct Listener3D {
    Vector position;
    Vector velocity;
    Vector forward{0.0f, 0.0f, 1.0f};
    Vector up{0.0f, 1.0f, 0.0f};
};

// The system's 3D settings.
struct Settings3D {
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
};

// A channel's 3D attributes.
struct Channel3D {
    Vector position;
    Vector velocity;
    float panLevel = 1.0f;
    float spread = 0.0f;  // degrees
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
};

// What the placement does to a channel: gain, pan (-1 to 1) and the factor
// on its frequency.
struct Placement {
    float gain = 1.0f;
    float pan = 0.0f;
    float dopplerFactor = 1.0f;
};

// The speed of sound of the Doppler shift, in world units per second.
constexpr float kSpeedOfSound = 340.0f;

float DistanceBetween(const Vector& a, const Vector& b);

// The kit's own rolloff: min / (min + rolloffScale (d - min)) beyond the
// minimum distance (1 inside it), the distance held at the maximum.
float DefaultRolloff(const Channel3D& channel, float rolloffScale, float distance);

// With pan level k: gain = 1 + k (rolloff - 1); pan = k sin(azimuth in the
// listener's frame) (1 - spread / 180) + (1 - k) pan2D, the right hand being
// up x forward; Doppler (c + v_listener . u) / (c + v_source . u), u from the
// listener to the channel, velocities times the Doppler scale and the
// channel's level, clamped to [0.1, 10].
Placement Place3D(const Listener3D& listener, const Settings3D& settings, const Channel3D& channel, float rolloff,
                  float pan2D);

}  // namespace SoundKit
