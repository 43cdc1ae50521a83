#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Racing {

// Base of the track layout markers (spawn points, checkpoints, waypoints):
// drops its object onto the ground below it. An editor aid: the race itself
// never snaps.
class GroundSnapMarker : public OrvaneEngine::ScriptBehaviour {
public:
    // Radius in metres of the sphere cast that finds the ground.
    float snapRadius = 0.2f;

    // Snaps straight down from the object's own position, without limit.
    void Snap();
    // Casts the sphere from origin along direction (normalised here) against
    // every layer but the ignore-raycast one, up to maxDistance when above 0.
    // A hit places the object 0.5 m above the hit point; a miss with a
    // fallback distance above 0 places it 0.5 m above that point along the
    // direction; otherwise it stays where it is.
    void SnapAlong(OrvaneEngine::Vector3 origin, OrvaneEngine::Vector3 direction, float fallbackDistance,
                   float maxDistance);
};

}  // namespace Racing
