#pragma once

#include "Runtime/core/math/Vector3f.h"

// The crowd's obstacle cylinders as avoidance obstacles use them: add one
// (its index, or -1 when the crowd cannot take it), move it, give it a
// velocity and a shape, remove it. This base is the null sink that stands
// while no crowd exists: it has no crowd and takes no obstacle.
class CrowdObstacleSink {
public:
    virtual ~CrowdObstacleSink() = default;

    // Whether a crowd with a navigation query is there to take obstacles.
    virtual bool HasCrowd() const { return false; }
    virtual int AddObstacle() { return -1; }
    virtual void RemoveObstacle(int /*index*/) {}
    virtual void SetObstaclePosition(int /*index*/, const Vector3f& /*position*/) {}
    virtual void SetObstacleVelocity(int /*index*/, const Vector3f& /*velocity*/) {}
    virtual void SetObstacleShape(int /*index*/, float /*radius*/, float /*height*/) {}
};
