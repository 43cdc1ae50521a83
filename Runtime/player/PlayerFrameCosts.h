#pragma once

#include <cstdint>

// What the frame spent, in monotonic clock ticks (PlayerFrameCosts::Now), by
// group, and how many fixed steps it ran. The player loop adds to it during
// the frame; the present bridge copies it for the host; the loop clears it
// right after presenting, so the rendering time of a frame reaches the host
// with the next frame's record. Main thread only.
struct PlayerFrameCosts {
    uint64_t fixedBehaviourUpdate = 0;  // FixedUpdate behaviours
    uint64_t fixedPhysics = 0;          // physics and 2D physics fixed steps
    uint64_t behaviourUpdate = 0;       // Update and LateUpdate behaviours
    uint64_t delayedCalls = 0;
    uint64_t skinning = 0;
    uint64_t animation = 0;
    uint64_t rendering = 0;
    int32_t fixedStepCount = 0;

    // Every field back to 0.
    void Clear() { *this = PlayerFrameCosts(); }

    // The monotonic tick counter (nanoseconds) the costs are measured in.
    static uint64_t Now();
};

// The process-wide record.
PlayerFrameCosts& GetPlayerFrameCosts();

