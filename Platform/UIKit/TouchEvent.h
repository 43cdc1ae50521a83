#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector2f.h"

// One finger as the host's platform reports it in a touch event. Locations
// are in points with the origin at the top left of the view that received the
// event; the engine converts them to screen pixels.
struct PlatformTouch {
    // The platform touch object: the same for every event of one finger, never
    // dereferenced. A later finger may reuse the address of one that ended.
    const void* identity = nullptr;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int32_t phase = 0;
    int32_t tapCount = 0;
    // Seconds, on the platform's clock.
    double timestamp = 0.0;
    Vector2f location;
    // Where the finger was at its previous event (its location when it began).
    Vector2f previousLocation;
};

// A touch event: the touches that changed with it, the identities of every
// touch the event holds (those that changed included), and where the
// receiving view lies in the main view (origin and size in points). The
// host's began, moved, ended and cancelled handlers hand over the same kind
// of event; each touch carries its own phase.
struct TouchEvent {
    Vector2f viewOrigin;
    Vector2f viewSize;
    std::vector<PlatformTouch> touches;
    std::vector<const void*> allTouches;
};
