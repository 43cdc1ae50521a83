#pragma once

class CrowdObstacleSink;
class NavMeshCarving;
class NavMeshObstacle;

// What obstacles reach of the navigation manager: their registration, the
// crowd's obstacle cylinders and the carving registry (null until the
// manager has loaded a mesh). The manager installs itself as the host for
// its lifetime; without a host an obstacle joins nothing. Main thread only.
class NavMeshObstacleHost {
public:
    virtual ~NavMeshObstacleHost() = default;

    // The obstacle's manager index; the host keeps it current through
    // NavMeshObstacle::SetManagerIndex when it moves the obstacle.
    virtual int RegisterObstacle(NavMeshObstacle& obstacle) = 0;
    virtual void UnregisterObstacle(int managerIndex) = 0;
    virtual CrowdObstacleSink& GetCrowdObstacles() = 0;
    virtual NavMeshCarving* GetCarving() = 0;

    // The installed host, or null.
    static NavMeshObstacleHost* Get();
    static void Set(NavMeshObstacleHost* host);
};
