#pragma once

#include <cstdint>

#include "Scripts/Racing/Race/GroundSnapMarker.h"

namespace Racing {

// A hand-placed point of the racing line, named by its place in the line.
// Snaps to the ground like the other track markers and shows an icon in the
// editor view.
class RacingLineItem : public GroundSnapMarker {
public:
    // Written by RacingLineManager::SetItemsValue; the line itself reads it not.
    int32_t value = 0;

    void OnDrawGizmos();
};

}  // namespace Racing
