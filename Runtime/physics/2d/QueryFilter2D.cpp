/*
 * Decides which fixtures and colliders a 2D query may report. Accepts and AcceptsCollider fetch
 * layer and depth from different places but share AcceptsLayerAndDepth, so both apply the same
 * mask and range.
 */
#include "Runtime/physics/2d/QueryFilter2D.h"

#include <limits>
#include <utility>

#include <box2d/b2_fixture.h>

#include "Runtime/physics/2d/Collider2D.h"
#include "Runtime/physics/2d/Physics2DSettings.h"

bool QueryFilter2D::TriggersTakePart()
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return settings == nullptr || settings->GetRaycastsHitTriggers();
}

bool QueryFilter2D::Accepts(const b2Fixture* fixture) const
{
    if (fixture->IsSensor() && !hitTriggers)
        return false;
    if (ColliderOf(fixture) == nullptr)
        return false;
    const FixtureQueryKey key = FixtureQueryKey::Of(fixture);
    return AcceptsLayerAndDepth(key.layer, key.depth);
}

bool QueryFilter2D::AcceptsCollider(const Collider2D* collider) const
{
    if (collider == nullptr)
        return false;
    return AcceptsLayerAndDepth(collider->GetQueryLayer(), collider->GetQueryDepth());
}

bool QueryFilter2D::AcceptsLayerAndDepth(uint32_t layer, float depth) const
{
    // Masking the layer keeps the shift below 32 bits: layer 33 tests bit 1.
    if ((static_cast<uint32_t>(layerMask) & (1u << (layer & 31u))) == 0)
        return false;
    // A NaN depth fails both comparisons and is rejected.
    return depth >= minDepth && depth <= maxDepth;
}

void NormaliseDepthRange(float& minDepth, float& maxDepth)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kLargest = std::numeric_limits<float>::max();
    if (minDepth == -kInfinity)
        minDepth = -kLargest;
    if (maxDepth == kInfinity)
        maxDepth = kLargest;
    // A reversed range such as (5, -5) becomes (-5, 5); swapping equal limits changes nothing.
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}
