#pragma once

#include <cstdint>

class b2Fixture;
class Collider2D;

// What every 2D query lets through: a layer mask (bit n selects colliders
// whose game object is on layer n, taken modulo 32), an inclusive range of
// world depths (the z of the collider's transform, as the collider keeps it:
// Collider2D::GetQueryDepth) and whether triggers take part.
struct QueryFilter2D {
    int32_t layerMask = -1;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
    bool hitTriggers = true;

    // The settings' trigger rule ("m_RaycastsHitTriggers", on without settings).
    static bool TriggersTakePart();
    // True when the fixture belongs to a collider on a game object that passes
    // the mask, the depth range and the trigger rule. Reads the fixture only
    // (its FixtureQueryKey), not the collider.
    bool Accepts(const b2Fixture* fixture) const;
    // The same without the trigger rule, for a fixture's collider (null: false).
    bool AcceptsCollider(const Collider2D* collider) const;
    // The mask and the depth range alone.
    bool AcceptsLayerAndDepth(uint32_t layer, float depth) const;
};

// A minimum of exactly -inf and a maximum of exactly +inf become the largest
// finite floats; then, unless minimum < maximum, the two are swapped.
void NormaliseDepthRange(float& minDepth, float& maxDepth);
