#pragma once

#include <cstdint>

#include "Platform/SoundKit/SoundKit.h"

namespace SoundKit {

class MixerCore;

// A reverb description: 20 fields of 4 bytes in this order. Levels are in
// millibels (gain 10^(mB / 2000)), times in seconds, references in Hz,
// diffusion and density in percent. Instance, environment, environment
// diffusion, the LF decay ratio, modulation and flags are kept as given; the
// network does not use them.
struct ReverbProperties {
    int32_t instance = 0;
    int32_t environment = -1;
    float environmentDiffusion = 1.0f;
    int32_t room = -10000;
    int32_t roomHF = 0;
    int32_t roomLF = 0;
    float decayTime = 1.0f;
    float decayHFRatio = 0.5f;
    float decayLFRatio = 1.0f;
    int32_t reflections = -10000;
    float reflectionsDelay = 0.02f;
    int32_t reverb = 0;
    float reverbDelay = 0.04f;
    float modulationTime = 0.25f;
    float modulationDepth = 0.0f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    uint32_t flags = 0;
};

// What a channel sends: its direct (dry) level and the level at which it
// feeds the listener's 3D reverb, in millibels. -10000 sends nothing.
struct ReverbChannelProperties {
    int32_t direct = 0;
    int32_t room = 0;
    uint32_t flags = 0;
};

// A reverb zone: a sphere around a position in which its reverb applies,
// with weight 1 inside the inner radius falling linearly to 0 at the outer.
// The listener hears the weighted mix of the active zones' descriptions over
// what the channels send; outside every zone there is no reverb. New zones
// are active, at the origin, radii 1 and 1, with the default description
// (room -10000: nothing). Calls are safe from any thread.
class Reverb3D {
public:
    int32_t Release();

    // The inner radius is at most the outer (37 otherwise, or for a negative
    // or non-finite value).
    int32_t Set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    int32_t Get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const;
    int32_t SetProperties(const ReverbProperties* properties);
    int32_t GetProperties(ReverbProperties* properties) const;
    int32_t SetActive(bool active);
    int32_t GetActive(bool* active) const;
    int32_t SetUserData(void* userData);
    int32_t GetUserData(void** userData) const;

private:
    friend class MixerCore;
    explicit Reverb3D(MixerCore* core) : m_Core(core) {}
    ~Reverb3D() = default;

    MixerCore* m_Core;
    Vector m_Position;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 1.0f;
    ReverbProperties m_Properties;
    bool m_Active = true;
    void* m_UserData = nullptr;
};

// The weight of a zone at a listener distance: 1 inside the inner radius,
// falling linearly to 0 at the outer.
float ReverbZoneWeight(float distance, float minDistance, float maxDistance);

}  // namespace SoundKit
