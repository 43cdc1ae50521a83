#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/Touch.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Racing {

// One slot of a touch-drive manager's finger table. A slot is free exactly
// when fingerId is -1. Positions are screen pixels from the bottom left.
class TrackedTouch : public ScriptObject {
public:
    static constexpr int32_t kFree = -1;
    // Touch phases as the engine numbers them.
    static constexpr int32_t kBegan = 0;
    static constexpr int32_t kMoved = 1;
    static constexpr int32_t kStationary = 2;
    static constexpr int32_t kEnded = 3;
    static constexpr int32_t kCancelled = 4;

    int32_t fingerId = kFree;
    int32_t phase = kCancelled;
    OrvaneEngine::Vector2 position;
    // Movement since the previous frame.
    OrvaneEngine::Vector2 delta;
    // Refreshed during the current frame.
    bool updated = false;

    // Takes the touch over: its finger, position, own delta and phase.
    void Assign(OrvaneEngine::Touch touch);
    // Frees the slot, leaving phase "ended" behind.
    void Clear();
};

}  // namespace Racing
