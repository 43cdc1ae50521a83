#pragma once

#include <DetourObstacleAvoidance.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/navigation/mesh/LocalBoundary.h"
#include "Runtime/navigation/mesh/MeshQuery.h"
#include "Runtime/navigation/mesh/PathCorridor.h"
#include "Runtime/navigation/mesh/PathQueue.h"
#include "Runtime/navigation/mesh/QueryFilter.h"

class dtProximityGrid;
class JobScheduler;

namespace Navigation {

class CrowdContext;
class HeightQuery;

// Update flags of an agent.
constexpr uint8_t kCrowdObstacleAvoidance = 1;
constexpr uint8_t kCrowdAutoTraverseOffMesh = 2;
constexpr uint8_t kCrowdAutoBraking = 4;

// Move states of an agent.
constexpr uint8_t kCrowdStateIdle = 0;              // not on the mesh
constexpr uint8_t kCrowdStateWalking = 1;
constexpr uint8_t kCrowdStateOffMesh = 2;           // traversing an off-mesh connection
constexpr uint8_t kCrowdStateApproachOffMesh = 3;   // at a connection's start, waiting to cross

struct CrowdAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxAcceleration = 8.0f;
    float maxSpeed = 3.5f;
    int priority = 49;  // the lower yields when two agents overlap
    uint8_t updateFlags = kCrowdObstacleAvoidance | kCrowdAutoTraverseOffMesh | kCrowdAutoBraking;
    uint8_t obstacleAvoidanceType = 4;  // avoidance preset
    uint32_t walkableMask = 0xffffffffu;
};

// Where an agent stands with its move request.
enum class CrowdTarget : uint8_t { None, Failed, Valid, Requesting, WaitingForQueue, WaitingForPath };

// A cylinder other agents steer around: centre pos, spanning pos.y - height/2
// to pos.y + height/2, moving with vel.
struct CrowdObstacle {
    float pos[3] = {0, 0, 0};
    float radius = 0.5f;
    float height = 1.0f;
    float vel[3] = {0, 0, 0};
};

struct CrowdNeighbour {
    int index = -1;
    float distanceSqr = 0;
};

struct CrowdOffMeshTraversal {
    PolyRef ref = 0;
    float initPos[3] = {0, 0, 0};
    float startPos[3] = {0, 0, 0};
    float endPos[3] = {0, 0, 0};
    float progress = 0;  // 0 to length
    float length = 0;    // horizontal length of the connection
    float approach = 0;  // the part spent reaching the connection's start
};

struct CrowdAgent {
    static constexpr int kMaxNeighbours = 6;
    static constexpr int kMaxCorners = 4;
    static constexpr int kMaxPath = 256;

    CrowdAgent() : corridor(kMaxPath) {}

    bool active = false;
    uint8_t state = kCrowdStateIdle;
    bool partial = false;
    bool pathValid = false;
    bool replanMarked = false;
    bool braking = false;
    int pathVersion = 0;  // the mesh version the path was planned on
    PathCorridor corridor;
    LocalBoundary boundary;
    CrowdNeighbour neighbours[kMaxNeighbours];
    int neighbourCount = 0;
    float desiredSpeed = 0;
    float npos[3] = {0, 0, 0};
    float disp[3] = {0, 0, 0};
    float dvel[3] = {0, 0, 0};  // desired velocity
    float nvel[3] = {0, 0, 0};  // planned velocity
    float vel[3] = {0, 0, 0};
    CrowdAgentParams params;
    QueryFilter filter;
    float cornerVerts[kMaxCorners * 3] = {};
    uint8_t cornerFlags[kMaxCorners] = {};
    PolyRef cornerPolys[kMaxCorners] = {};
    int cornerCount = 0;
    CrowdTarget targetState = CrowdTarget::None;
    PolyRef targetRef = 0;
    float targetPos[3] = {0, 0, 0};
    PathQueue::Handle targetPathHandle = PathQueue::kInvalidHandle;
    CrowdOffMeshTraversal offMesh;
};

// Agents walking the runtime mesh together: each follows a corridor to its
// target (short searches at once, long ones through the path queue), steers
// to its next corners, samples a velocity that avoids its neighbours, the
// obstacle cylinders and the walls near it, accelerates within its limit, is
// pushed apart from agents it overlaps and slides along the mesh surface;
// off-mesh connections are crossed one agent at a time.
//
// An update runs its per-agent phases over batches of the active agents
// (from 50 agents with job workers: min(4 x workers + 4, 16, agents / 50)),
// each batch with its own query and avoidance sampler, as one job group per
// phase; a phase reads only what earlier phases wrote, so the result is the
// same for any batch count. Everything else is main thread only, outside
// Update.
class Crowd {
public:
    static constexpr int kMaxBatches = 16;
    static constexpr int kQueryNodes = 512;
    static constexpr int kPathQueueNodes = 4096;
    static constexpr int kAvoidancePresets = 8;
    static constexpr int kMaxAvoidanceObstacles = 16;

    Crowd();
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Room for initialCapacity agents (doubling when full); maxIterations
    // path-search iterations per update.
    bool Init(int initialCapacity, int maxIterations);
    // Builds the queries and the path queue on the mesh; nearest polygons are
    // looked for in the box of half size (2r, 1.5r, 2r). Agents and obstacles
    // are dropped.
    bool SetNavMesh(const TileMesh* mesh, float radius);
    void SetHeightQuery(const HeightQuery* heightQuery);
    // The scheduler the batches run on; none runs everything on the caller.
    void SetJobScheduler(JobScheduler* scheduler) { m_Scheduler = scheduler; }

    const TileMesh* GetNavMesh() const { return m_Mesh; }
    // The query of the first batch (the main thread's outside Update).
    MeshQuery* GetNavMeshQuery() const { return m_Queries.empty() ? nullptr : m_Queries[0].get(); }
    const MeshQuery* GetBatchQuery(int batch) const { return m_Queries[static_cast<size_t>(batch)].get(); }
    const float* GetQueryHalfExtents() const { return m_HalfExtents; }

    void SetObstacleAvoidanceParams(int index, const dtObstacleAvoidanceParams& params);
    const dtObstacleAvoidanceParams* GetObstacleAvoidanceParams(int index) const;

    // ---- Agents ----

    // The new agent's index, on the nearest polygon to pos within the search
    // box; -1 when there is none.
    int AddAgent(const float* pos, const CrowdAgentParams& params);
    void RemoveAgent(int index);
    // A changed walkable mask marks the path for replanning.
    void UpdateAgentParameters(int index, const CrowdAgentParams& params);
    const CrowdAgent* GetAgent(int index) const;
    int GetAgentCapacity() const { return static_cast<int>(m_Agents.size()); }
    int GetActiveAgentCount() const;

    // Puts the agent on the nearest polygon to pos (the move request, if any,
    // is planned again from there); false when there is none.
    bool Teleport(int index, const float* pos);
    // Puts the agent again on the nearest polygon to where it stands (its
    // move request is dropped); false when there is none.
    bool RePlaceAgent(int index);
    bool RequestMoveTarget(int index, PolyRef ref, const float* pos);
    // Moves the target of the current request without planning again.
    bool AdjustMoveTarget(int index, PolyRef ref, const float* pos);
    // The nearest polygon to pos in the search box that the filter passes (0: none).
    PolyRef FindNearestPoly(const float* pos, const QueryFilter& filter, float* nearest) const;
    // Along the corners to the end of the path; +inf while crossing a
    // connection or when the corners do not reach the end.
    float GetRemainingDistance(int index) const;
    bool IsPathStale(int index) const;
    // While on, the agent's desired speed is 0.
    void SetBraking(int index, bool braking);
    void SetLayerCosts(int index, const float* costs, int count);
    PolyRef GetCurrentOffMeshConnection(int index) const;
    void SetCurrentOffMeshConnection(int index, PolyRef ref);

    // ---- Obstacles (avoidance cylinders; slots reused, capacity doubling) ----

    int AddObstacle(const CrowdObstacle& obstacle);
    void UpdateObstacle(int index, const CrowdObstacle& obstacle);
    void RemoveObstacle(int index);
    // Null for a free or unknown slot.
    const CrowdObstacle* GetObstacle(int index) const;
    int GetObstacleCapacity() const { return static_cast<int>(m_Obstacles.size()); }

    // ---- Simulation ----

    void Update(float dt, CrowdContext* context);
    // Drops every agent and obstacle.
    void Purge();

    static int BatchCount(int activeAgents, int workers);
    int GetLastBatchCount() const { return m_BatchCount; }

private:
    enum class Phase : uint8_t {
        CheckPathValidity,
        QuickSearch,
        Sense,
        Steer,
        PlanVelocity,
        Integrate,
        ComputeDisplacement,
        ApplyDisplacement,
        MoveOnMesh,
    };
    struct BatchJob {
        Crowd* crowd = nullptr;
        int batch = 0;
        Phase phase = Phase::Sense;
    };
    struct ObstacleSlot {
        CrowdObstacle obstacle;
        bool used = false;
    };

    static void* RunBatchJob(void* userData);
    void RunPhase(Phase phase);
    void RunBatch(Phase phase, int batch);
    void RunAgentPhase(Phase phase, CrowdAgent& agent, int index, int batch);
    void PlanBatches();

    void CheckPathValidity(CrowdAgent& agent, MeshQuery& query) const;
    void QuickSearch(CrowdAgent& agent, MeshQuery& query) const;
    void Sense(CrowdAgent& agent, int index, const MeshQuery& query) const;
    void Steer(CrowdAgent& agent) const;
    void PlanVelocity(CrowdAgent& agent, dtObstacleAvoidanceQuery& avoidance) const;
    void Integrate(CrowdAgent& agent) const;
    void ComputeDisplacement(CrowdAgent& agent, int index) const;
    void MoveOnMesh(CrowdAgent& agent, MeshQuery& query) const;

    void ServePathQueue();
    void ApplyPathResult(CrowdAgent& agent);
    void FillProximityGrid();
    void StartOffMeshTraversals();
    void TriggerOffMeshConnections();
    void AdvanceOffMeshTraversals(float dt);
    bool IsConnectionInUse(PolyRef ref, int except) const;
    void GrowAgents();
    bool InitGrid();
    CrowdAgent* EditableAgent(int index);

    const TileMesh* m_Mesh = nullptr;
    float m_HalfExtents[3] = {0, 0, 0};
    float m_MaxAgentRadius = 0;
    int m_MaxIterations = 100;
    std::vector<CrowdAgent> m_Agents;
    std::vector<int> m_ActiveAgents;
    std::vector<ObstacleSlot> m_Obstacles;
    std::vector<std::unique_ptr<MeshQuery>> m_Queries;
    std::unique_ptr<PathQueue> m_PathQueue;
    dtProximityGrid* m_Grid = nullptr;
    dtObstacleAvoidanceQuery* m_Avoidance[kMaxBatches] = {};
    dtObstacleAvoidanceParams m_AvoidanceParams[kAvoidancePresets] = {};
    JobScheduler* m_Scheduler = nullptr;
    BatchJob m_Jobs[kMaxBatches];
    int m_BatchStart[kMaxBatches + 1] = {};
    int m_BatchCount = 1;
    float m_Dt = 0;
};

}  // namespace Navigation
