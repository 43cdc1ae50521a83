/*
 * Turns a channel's position and motion relative to the listener into gain, pan and a frequency
 * factor. Place3D does not work out the distance attenuation itself: it takes a rolloff value,
 * which DefaultRolloff can supply from a distance. The functions keep no state, and degenerate
 * geometry falls back to neutral values.
 */
#include "Platform/SoundKit/Placement3D.h"

#include <algorithm>
#include <cmath>

namespace SoundKit {

namespace {

Vector Subtract(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector& v) { return std::sqrt(Dot(v, v)); }

// sin of the angle, in the listener's horizontal plane, from forward to the
// direction of the channel (0 straight ahead, behind, above or below).
float AzimuthSine(const Listener3D& listener, const Vector& toChannel) {
    // With the default axes, up (0, 1, 0) x forward (0, 0, 1) gives (1, 0, 0), so positive x is
    // right. Parallel axes give length 0 and a centred pan.
    const Vector right = Cross(listener.up, listener.forward);
    const float rightLength = Length(right);
    const float forwardLength = Length(listener.forward);
    if (rightLength <= 0.0f || forwardLength <= 0.0f)
        return 0.0f;
    const float x = Dot(toChannel, right) / rightLength;
    const float z = Dot(toChannel, listener.forward) / forwardLength;
    const float planar = std::sqrt(x * x + z * z);
    return planar > 0.0f ? x / planar : 0.0f;
}

float DopplerFactor(const Listener3D& listener, const Settings3D& settings, const Channel3D& channel,
                    const Vector& toChannel) {
    const float distance = Length(toChannel);
    const float scale = settings.dopplerScale * channel.dopplerLevel;
    if (distance <= 0.0f || scale == 0.0f)
        return 1.0f;
    const Vector unit{toChannel.x / distance, toChannel.y / distance, toChannel.z / distance};
    const float listenerSpeed = Dot(listener.velocity, unit) * scale;
    const float channelSpeed = Dot(channel.velocity, unit) * scale;
    const float denominator = kSpeedOfSound + channelSpeed;
    // The channel closes in at the speed of sound or faster, where the ratio has no meaning, so
    // the upper limit is used. Below that, an approach at 34 units per second gives 340 / 306,
    // about 1.11.
    if (denominator <= 0.0f)
        return 10.0f;
    const float factor = (kSpeedOfSound + listenerSpeed) / denominator;
    if (!std::isfinite(factor))
        return 1.0f;
    return std::clamp(factor, 0.1f, 10.0f);
}

}  // namespace

float DistanceBetween(const Vector& a, const Vector& b) { return Length(Subtract(a, b)); }

float DefaultRolloff(const Channel3D& channel, float rolloffScale, float distance) {
    const float minimum = std::max(channel.minDistance, 0.0f);
    const float d = std::min(distance, std::max(channel.maxDistance, minimum));
    if (d <= minimum)
        return 1.0f;
    // With minimum 1, scale 1 and distance 4 this is 4, so the gain is 0.25.
    const float denominator = minimum + rolloffScale * (d - minimum);
    if (!(denominator > 0.0f))
        return 1.0f;
    return std::clamp(minimum / denominator, 0.0f, 1.0f);
}

Placement Place3D(const Listener3D& listener, const Settings3D& settings, const Channel3D& channel, float rolloff,
                  float pan2D) {
    const float k = std::clamp(channel.panLevel, 0.0f, 1.0f);
    const Vector toChannel = Subtract(channel.position, listener.position);
    const float spread = std::clamp(channel.spread, 0.0f, 360.0f);
    Placement placement;
    placement.gain = 1.0f + k * (std::clamp(rolloff, 0.0f, 1.0f) - 1.0f);
    // A spread of 180 degrees centres the 3D part, and 360 mirrors it: the factor runs from 1
    // through 0 to -1.
    placement.pan = std::clamp(k * AzimuthSine(listener, toChannel) * (1.0f - spread / 180.0f) + (1.0f - k) * pan2D,
                               -1.0f, 1.0f);
    placement.dopplerFactor = DopplerFactor(listener, settings, channel, toChannel);
    return placement;
}

}  // namespace SoundKit
