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
    return AcceptsCollider(ColliderOf(fixture));
}

bool QueryFilter2D::AcceptsCollider(const Collider2D* collider) const
{
    if (collider == nullptr)
        return false;
    if ((static_cast<uint32_t>(layerMask) & (1u << (collider->GetQueryLayer() & 31u))) == 0)
        return false;
    const float depth = collider->GetQueryDepth();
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
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}
