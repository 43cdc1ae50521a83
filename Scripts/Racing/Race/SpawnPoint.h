#pragma once

#include "Scripts/Racing/Race/GroundSnapMarker.h"

namespace Racing {

// A numbered grid slot of the race start, a child of the spawn point container.
class SpawnPoint : public GroundSnapMarker {
public:
    // Draws the spawn point icon, scaled with distance.
    void OnDrawGizmos();
};

}  // namespace Racing
