#pragma once

#include <cstdint>

#include "Scripts/Racing/Race/GroundSnapMarker.h"

namespace Racing {

// One checkpoint of a timed race, a numbered child of the checkpoint group.
class CheckPointItem : public GroundSnapMarker {
public:
    // Seconds of race time granted at the start (only the first checkpoint's counts).
    float startTime = 0.0f;
    // Seconds added to the time budget when the player passes this checkpoint.
    float bonusTime = 0.0f;
    bool showGizmo = true;
    // 1, 2 or 3: which of the three checkpoint icons the editor draws.
    int32_t itemType = 1;

    void OnDrawGizmos();
};

}  // namespace Racing
