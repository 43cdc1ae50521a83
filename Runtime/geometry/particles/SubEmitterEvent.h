#pragma once

#include <cfloat>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/geometry/particles/EmissionModule.h"

// A sub-emitter target's settings as the parent sees them this frame, copied
// on the main thread so that the parent's step job reads nothing of the
// target (which may be stepped at the same time).
struct SubEmitterRecord {
    EmissionModule emission;
    float startDelay = 0.0f;
    float cycle = FLT_MAX;          // lengthInSec, or the largest float when looping
    float startLifetime = 0.0f;     // the target's start lifetime scalar
    InstanceID target = 0;          // looked up again at each delivery
};

// One birth in a target system raised by a parent particle: recorded during
// the step jobs and delivered on the main thread after them.
struct SubEmitterEvent {
    ParticleEmissionState emission;  // the state after the event's own emission calculation
    Vector3f origin;                 // world position of the parent particle
    Vector3f velocity;               // world velocity of the parent particle
    int kind = 0;                    // SubEmitterKind
    int slot = 0;                    // index of the target among the resolved ones of its kind
    int count = 0;
    int spreadCount = 0;
    float dt = 0.0f;
    float t = 0.0f;                  // emission time in the target's cycle
    float age = 0.0f;                // seconds since it was raised
};
