#pragma once

// Progress of a loading-thread read, owned by whoever started the load. Each
// object taken on (read, skipped or missing) is one step.
struct LoadProgress {
    // Receives the weighted progress after each step; may be null.
    float* destination = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    // done = min(done + 1, total); the destination receives done * weight /
    // total, or 1 when total is 0.
    void Step();
};
