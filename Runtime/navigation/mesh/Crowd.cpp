/*
 * Moves a crowd of agents over a tile mesh, one Update at a time. Update repairs and searches
 * paths, senses neighbours and walls, chooses velocities, integrates them, pushes overlapping
 * agents apart and puts the results back on the mesh. Per-agent work runs as phases over batches
 * that may go to worker threads, each phase finishing before the next starts; steps that touch
 * shared state, such as the path queue, the grid and off-mesh connections, run on the calling
 * thread in between. Init must come first, then SetNavMesh, then agents.
 */
#include "Runtime/navigation/mesh/Crowd.h"

#include <DetourCommon.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/navigation/mesh/CrowdContext.h"
#include "Runtime/navigation/mesh/TileMesh.h"

namespace Navigation {

namespace {

// Number of polygons ahead of the agent that the validity check looks at in each update.
constexpr int kPathCheckLookAhead = 10;
constexpr int kQuickSearchIterations = 20;
constexpr int kCollisionIterations = 4;
constexpr float kCollisionResolveFactor = 0.7f;
constexpr float kCollisionRangeRadii = 12.0f;
constexpr float kOffMeshTriggerRadii = 2.25f;
constexpr float kOffMeshApproachShare = 0.15f;
constexpr int kMinAgentsPerBatch = 50;

// Timer labels of the context.
enum CrowdTimer { kTimerUpdate, kTimerPaths, kTimerSteering, kTimerCollisions };

// Also the range for walls and avoidance obstacles: an agent of radius 0.5 looks 6 units around
// itself.
float CollisionRange(const CrowdAgent& agent) { return agent.params.radius * kCollisionRangeRadii; }

// Detour's defaults: the preset every other one starts from.
dtObstacleAvoidanceParams DefaultAvoidanceParams()
{
    dtObstacleAvoidanceParams params{};
    params.velBias = 0.4f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 2;
    params.adaptiveDepth = 5;
    return params;
}

// Keeps the list sorted by distance, nearest first, with equal distances in order of arrival: 4
// put into 1, 4, 9 gives 1, 4, 4, 9. In a full list the farthest entry drops out, or the new one
// when it is no nearer.
void InsertNeighbour(CrowdAgent& agent, int index, float distanceSqr)
{
    int at = 0;
    while (at < agent.neighbourCount && agent.neighbours[at].distanceSqr <= distanceSqr)
        ++at;
    if (at >= CrowdAgent::kMaxNeighbours)
        return;
    const int last = std::min(agent.neighbourCount, CrowdAgent::kMaxNeighbours - 1);
    for (int i = last; i > at; --i)
        agent.neighbours[i] = agent.neighbours[i - 1];
    agent.neighbours[at] = CrowdNeighbour{index, distanceSqr};
    agent.neighbourCount = std::min(agent.neighbourCount + 1, CrowdAgent::kMaxNeighbours);
}

// How far the agent is from the end of its path, up to range.
float DistanceToGoal(const CrowdAgent& agent, float range)
{
    if (agent.cornerCount == 0)
        return range;
    const int last = agent.cornerCount - 1;
    // The corner list may stop short of the path's end; the goal is then taken to be out of range,
    // so the agent does not slow down at an ordinary corner.
    if ((agent.cornerFlags[last] & kStraightPathEnd) == 0)
        return range;
    return std::min(dtVdist2D(agent.npos, &agent.cornerVerts[last * 3]), range);
}

void ClearVelocities(CrowdAgent& agent)
{
    dtVset(agent.vel, 0, 0, 0);
    dtVset(agent.dvel, 0, 0, 0);
    dtVset(agent.nvel, 0, 0, 0);
    dtVset(agent.disp, 0, 0, 0);
}

}  // namespace

// The scheduler may be null; PlanBatches then counts no workers and the phases run on the calling
// thread.
Crowd::Crowd() : m_Scheduler(JobSchedulerInstance())
{
    for (dtObstacleAvoidanceParams& params : m_AvoidanceParams)
        params = DefaultAvoidanceParams();
}

Crowd::~Crowd()
{
    for (dtObstacleAvoidanceQuery* query : m_Avoidance)
        dtFreeObstacleAvoidanceQuery(query);
    dtFreeProximityGrid(m_Grid);
}

// Drops the agents and sizes the avoidance queries, one per possible batch. It must succeed before
// SetNavMesh, which refuses a crowd without agent slots.
bool Crowd::Init(int initialCapacity, int maxIterations)
{
    if (initialCapacity <= 0 || maxIterations <= 0)
        return false;
    m_MaxIterations = maxIterations;
    m_Agents.clear();
    m_Agents.resize(static_cast<size_t>(initialCapacity));
    for (dtObstacleAvoidanceQuery*& query : m_Avoidance) {
        if (query == nullptr)
            query = dtAllocObstacleAvoidanceQuery();
        // Room for a full neighbour list plus the capped obstacles, which is as many circles as
        // PlanVelocity adds for one agent.
        if (query == nullptr ||
            !query->init(CrowdAgent::kMaxNeighbours + kMaxAvoidanceObstacles, LocalBoundary::kMaxSegments))
            return false;
    }
    return true;
}

// Depends on the number of agent slots and on the radius, so it is run again when either changes.
bool Crowd::InitGrid()
{
    // The grid's init does not free what an earlier one took: a new grid instead.
    dtFreeProximityGrid(m_Grid);
    m_Grid = dtAllocProximityGrid();
    return m_Grid != nullptr && m_Grid->init(static_cast<int>(m_Agents.size()) * 4, m_MaxAgentRadius);
}

bool Crowd::SetNavMesh(const TileMesh* mesh, float radius)
{
    // The negated comparison refuses a NaN radius too.
    if (mesh == nullptr || !(radius > 0.0f) || m_Agents.empty())
        return false;
    // Agents hold polygon references into the previous mesh, so they are dropped before the
    // switch; obstacles go with them.
    Purge();
    m_Mesh = mesh;
    m_MaxAgentRadius = radius;
    // Search box for placing agents on the mesh: a radius of 0.5 reaches 1 unit sideways and 0.75
    // up and down.
    dtVset(m_HalfExtents, radius * 2.0f, radius * 1.5f, radius * 2.0f);
    m_Queries.clear();
    // A query keeps the state of its sliced search between calls, so each batch needs one of its
    // own to run beside the others.
    for (int i = 0; i < kMaxBatches; ++i) {
        auto query = std::make_unique<MeshQuery>();
        if (!Succeeded(query->Init(mesh, kQueryNodes)))
            return false;
        m_Queries.push_back(std::move(query));
    }
    m_PathQueue = std::make_unique<PathQueue>();
    if (!Succeeded(m_PathQueue->Init(mesh, CrowdAgent::kMaxPath, kPathQueueNodes)))
        return false;
    return InitGrid();
}

// Reaches just the queries that exist now. SetNavMesh builds new ones, so this has to be called
// again after it.
void Crowd::SetHeightQuery(const HeightQuery* heightQuery)
{
    for (const std::unique_ptr<MeshQuery>& query : m_Queries)
        query->SetHeightQuery(heightQuery);
    if (m_PathQueue != nullptr)
        m_PathQueue->GetQuery().SetHeightQuery(heightQuery);
}

// An index out of range is ignored. Preset 0 can be stored and read back, but PlanVelocity takes
// type 0 to mean no avoidance.
void Crowd::SetObstacleAvoidanceParams(int index, const dtObstacleAvoidanceParams& params)
{
    if (index >= 0 && index < kAvoidancePresets)
        m_AvoidanceParams[index] = params;
}

const dtObstacleAvoidanceParams* Crowd::GetObstacleAvoidanceParams(int index) const
{
    return index >= 0 && index < kAvoidancePresets ? &m_AvoidanceParams[index] : nullptr;
}

// ---- Agents ----

CrowdAgent* Crowd::EditableAgent(int index)
{
    // Inactive slots count as missing, so a removed agent's index gives null until the slot is
    // taken again. The pointer lasts until the agents grow, which moves them.
    if (index < 0 || index >= static_cast<int>(m_Agents.size()) || !m_Agents[static_cast<size_t>(index)].active)
        return nullptr;
    return &m_Agents[static_cast<size_t>(index)];
}

// The cast only shares the index checks; the agent goes out as const.
const CrowdAgent* Crowd::GetAgent(int index) const { return const_cast<Crowd*>(this)->EditableAgent(index); }

int Crowd::GetActiveAgentCount() const
{
    return static_cast<int>(
        std::count_if(m_Agents.begin(), m_Agents.end(), [](const CrowdAgent& a) { return a.active; }));
}

// Doubles the slots, so indices stay valid while pointers to agents do not. The grid is rebuilt
// because its pool is sized from the slot count.
void Crowd::GrowAgents()
{
    m_Agents.resize(std::max<size_t>(1, m_Agents.size() * 2));
    InitGrid();
}

// Uses the first batch's query, so it must not be called while a phase runs. On 0 the caller must
// not read nearest, which may not have been written.
PolyRef Crowd::FindNearestPoly(const float* pos, const QueryFilter& filter, float* nearest) const
{
    PolyRef ref = 0;
    if (m_Queries.empty() || !dtVisfinite(pos))
        return 0;
    m_Queries[0]->FindNearestPoly(pos, m_HalfExtents, filter, &ref, nearest);
    return ref;
}

// Places the agent on the nearest polygon its mask allows and returns its slot, or -1 without a
// mesh or a polygon in reach. The lowest free slot is reused, so an index kept after RemoveAgent
// may later name another agent.
int Crowd::AddAgent(const float* pos, const CrowdAgentParams& params)
{
    if (m_Mesh == nullptr)
        return -1;
    QueryFilter filter;
    filter.SetWalkableMask(params.walkableMask);
    float nearest[3];
    const PolyRef ref = FindNearestPoly(pos, filter, nearest);
    if (ref == 0)
        return -1;
    auto free = std::find_if(m_Agents.begin(), m_Agents.end(), [](const CrowdAgent& a) { return !a.active; });
    if (free == m_Agents.end()) {
        // Growing invalidates the iterator, so the first new slot is found by index: with 4 slots
        // in use the agent gets index 4 of 8.
        const size_t at = m_Agents.size();
        GrowAgents();
        free = m_Agents.begin() + static_cast<std::ptrdiff_t>(at);
    }
    CrowdAgent& agent = *free;
    // Wipes whatever the slot's previous agent left, including its target and layer costs.
    agent = CrowdAgent();
    agent.active = true;
    agent.params = params;
    agent.filter = filter;
    agent.corridor.Reset(ref, nearest);
    dtVcopy(agent.npos, nearest);
    agent.state = kCrowdStateWalking;
    agent.pathVersion = m_Mesh->GetVersion();
    return static_cast<int>(free - m_Agents.begin());
}

// The slot keeps its data until AddAgent reuses it; the flag alone takes the agent out of the next
// update.
void Crowd::RemoveAgent(int index)
{
    if (CrowdAgent* agent = EditableAgent(index))
        agent->active = false;
}

void Crowd::UpdateAgentParameters(int index, const CrowdAgentParams& params)
{
    CrowdAgent* agent = EditableAgent(index);
    if (agent == nullptr)
        return;
    // Compared before the parameters are overwritten. The path was found under the old mask, so it
    // is marked for IsPathStale; no search starts here.
    if (agent->params.walkableMask != params.walkableMask)
        agent->replanMarked = true;
    agent->params = params;
    agent->filter.SetWalkableMask(params.walkableMask);
}

// Moves the agent to the mesh point nearest to pos but keeps its target: the path is searched anew
// from the new place in the next update. When no polygon is found the agent is left as it was.
bool Crowd::Teleport(int index, const float* pos)
{
    CrowdAgent* agent = EditableAgent(index);
    if (agent == nullptr)
        return false;
    float nearest[3];
    const PolyRef ref = FindNearestPoly(pos, agent->filter, nearest);
    if (ref == 0)
        return false;
    agent->corridor.Reset(ref, nearest);
    agent->boundary.Reset();
    dtVcopy(agent->npos, nearest);
    ClearVelocities(*agent);
    agent->state = kCrowdStateWalking;
    agent->offMesh = CrowdOffMeshTraversal();
    agent->cornerCount = 0;
    // Forgetting the handle means that the result of a search begun at the old position is not
    // applied.
    if (agent->targetState != CrowdTarget::None) {
        agent->targetState = CrowdTarget::Requesting;
        agent->targetPathHandle = PathQueue::kInvalidHandle;
    }
    return true;
}

// Puts the agent back on the mesh near where it stands and, unlike Teleport, forgets its target.
// It also brings back an agent that went idle for want of a polygon.
bool Crowd::RePlaceAgent(int index)
{
    CrowdAgent* agent = EditableAgent(index);
    if (agent == nullptr)
        return false;
    float nearest[3];
    const PolyRef ref = FindNearestPoly(agent->npos, agent->filter, nearest);
    if (ref == 0)
        return false;
    agent->corridor.Reset(ref, nearest);
    agent->boundary.Reset();
    dtVcopy(agent->npos, nearest);
    ClearVelocities(*agent);
    agent->state = kCrowdStateWalking;
    agent->offMesh = CrowdOffMeshTraversal();
    agent->cornerCount = 0;
    agent->targetState = CrowdTarget::None;
    agent->targetPathHandle = PathQueue::kInvalidHandle;
    agent->pathValid = false;
    agent->partial = false;
    return true;
}

// Only records the request; the search happens in the next Update in which the agent is walking.
// An agent crossing an off-mesh connection therefore finishes the crossing first. A result still
// pending in the queue is given up along with its handle.
bool Crowd::RequestMoveTarget(int index, PolyRef ref, const float* pos)
{
    CrowdAgent* agent = EditableAgent(index);
    if (agent == nullptr || ref == 0 || !dtVisfinite(pos))
        return false;
    agent->targetRef = ref;
    dtVcopy(agent->targetPos, pos);
    agent->targetPathHandle = PathQueue::kInvalidHandle;
    agent->targetState = CrowdTarget::Requesting;
    agent->replanMarked = false;
    // From here on the path counts as stale only when the mesh changes again.
    agent->pathVersion = m_Mesh->GetVersion();
    return true;
}

bool Crowd::AdjustMoveTarget(int index, PolyRef ref, const float* pos)
{
    CrowdAgent* agent = EditableAgent(index);
    if (agent == nullptr || ref == 0 || !dtVisfinite(pos))
        return false;
    // Within the path's last polygon the end can simply be moved, with no search. Otherwise the
    // new target is just stored, for a search result still to come or the next search.
    if (agent->targetState == CrowdTarget::Valid && agent->corridor.GetLastPoly() == ref) {
        if (!agent->corridor.MoveTargetPosition(pos, *m_Queries[0], agent->filter))
            return false;
        dtVcopy(agent->targetPos, agent->corridor.GetTarget());
    } else {
        dtVcopy(agent->targetPos, pos);
    }
    agent->targetRef = ref;
    return true;
}

// Length along the corners, heights included. It is known only when the corner list reaches the
// path's end and is infinite otherwise, as it is for a missing agent or one on an off-mesh
// connection. Corners 3 units away and 4 units further on give 7.
float Crowd::GetRemainingDistance(int index) const
{
    const CrowdAgent* agent = GetAgent(index);
    if (agent == nullptr || agent->state == kCrowdStateOffMesh)
        return std::numeric_limits<float>::infinity();
    if (agent->cornerCount == 0)
        return 0.0f;
    if ((agent->cornerFlags[agent->cornerCount - 1] & kStraightPathEnd) == 0)
        return std::numeric_limits<float>::infinity();
    float distance = dtVdist(agent->npos, agent->cornerVerts);
    for (int i = 1; i < agent->cornerCount; ++i)
        distance += dtVdist(&agent->cornerVerts[(i - 1) * 3], &agent->cornerVerts[i * 3]);
    return distance;
}

// Stale means the walkable mask or the mesh has changed since the target was requested. The crowd
// does not replan on its own account of this; the caller has to request the target again.
bool Crowd::IsPathStale(int index) const
{
    const CrowdAgent* agent = GetAgent(index);
    return agent != nullptr && (agent->replanMarked || agent->pathVersion != m_Mesh->GetVersion());
}

// Steer then aims for speed 0, and progress along an off-mesh connection pauses as well.
void Crowd::SetBraking(int index, bool braking)
{
    if (CrowdAgent* agent = EditableAgent(index))
        agent->braking = braking;
}

void Crowd::SetLayerCosts(int index, const float* costs, int count)
{
    CrowdAgent* agent = EditableAgent(index);
    if (agent == nullptr)
        return;
    // Layers beyond count keep the costs they had.
    for (int i = 0; i < count && i < QueryFilter::kLayerCount; ++i)
        agent->filter.SetAreaCost(i, costs[i]);
}

// Also answers while the agent is still waiting to start the crossing; 0 in the other states.
PolyRef Crowd::GetCurrentOffMeshConnection(int index) const
{
    const CrowdAgent* agent = GetAgent(index);
    return agent != nullptr && (agent->state == kCrowdStateOffMesh || agent->state == kCrowdStateApproachOffMesh)
               ? agent->offMesh.ref
               : 0;
}

void Crowd::SetCurrentOffMeshConnection(int index, PolyRef ref)
{
    if (CrowdAgent* agent = EditableAgent(index))
        agent->offMesh.ref = ref;
}

// ---- Obstacles ----

int Crowd::AddObstacle(const CrowdObstacle& obstacle)
{
    auto free = std::find_if(m_Obstacles.begin(), m_Obstacles.end(), [](const ObstacleSlot& s) { return !s.used; });
    if (free == m_Obstacles.end()) {
        const size_t at = m_Obstacles.size();
        m_Obstacles.resize(std::max<size_t>(4, m_Obstacles.size() * 2));
        free = m_Obstacles.begin() + static_cast<std::ptrdiff_t>(at);
    }
    free->obstacle = obstacle;
    free->used = true;
    return static_cast<int>(free - m_Obstacles.begin());
}

void Crowd::UpdateObstacle(int index, const CrowdObstacle& obstacle)
{
    if (index >= 0 && index < static_cast<int>(m_Obstacles.size()) && m_Obstacles[static_cast<size_t>(index)].used)
        m_Obstacles[static_cast<size_t>(index)].obstacle = obstacle;
}

void Crowd::RemoveObstacle(int index)
{
    if (index >= 0 && index < static_cast<int>(m_Obstacles.size()))
        m_Obstacles[static_cast<size_t>(index)].used = false;
}

const CrowdObstacle* Crowd::GetObstacle(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Obstacles.size()) || !m_Obstacles[static_cast<size_t>(index)].used)
        return nullptr;
    return &m_Obstacles[static_cast<size_t>(index)].obstacle;
}

// Agent slots stay allocated for reuse, while obstacle indices handed out earlier are void.
void Crowd::Purge()
{
    for (CrowdAgent& agent : m_Agents)
        agent.active = false;
    m_Obstacles.clear();
    m_ActiveAgents.clear();
}

// ---- Batches ----

int Crowd::BatchCount(int activeAgents, int workers)
{
    // One batch for fewer than 50 agents or without workers. Otherwise 220 agents and 3 workers
    // give the least of 4 * 3 + 4 = 16, kMaxBatches and 220 / 50 = 4, so threads get at least 50
    // agents apiece.
    if (workers < 1 || activeAgents < kMinAgentsPerBatch)
        return 1;
    return std::max(1, std::min({4 * workers + 4, kMaxBatches, activeAgents / kMinAgentsPerBatch}));
}

// Collects the active agents by ascending index and cuts the list into contiguous ranges. The
// serial steps walk the same list, so an agent's index decides who goes first.
void Crowd::PlanBatches()
{
    m_ActiveAgents.clear();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        if (m_Agents[i].active)
            m_ActiveAgents.push_back(static_cast<int>(i));
    const int active = static_cast<int>(m_ActiveAgents.size());
    const int workers = m_Scheduler != nullptr ? m_Scheduler->GetWorkerCount() : 0;
    m_BatchCount = BatchCount(active, workers);
    int start = 0;
    for (int b = 0; b < m_BatchCount; ++b) {
        m_BatchStart[b] = start;
        // Dividing what is left by the batches left spreads the remainder: 230 agents in 4 batches
        // give 57, 57, 58 and 58.
        start += (active - start) / (m_BatchCount - b);
    }
    m_BatchStart[m_BatchCount] = active;
}

void* Crowd::RunBatchJob(void* userData)
{
    const BatchJob& job = *static_cast<const BatchJob*>(userData);
    job.crowd->RunBatch(job.phase, job.batch);
    return nullptr;
}

// Runs one phase for all batches and returns when the last is done; later phases rely on this to
// read what other agents wrote. More than one batch implies a scheduler, because BatchCount needs
// workers for that.
void Crowd::RunPhase(Phase phase)
{
    const int group = m_BatchCount > 1 ? m_Scheduler->OpenGroup(m_BatchCount) : -1;
    // With one batch, or when no group could be opened, the batches run here in turn.
    if (group < 0) {
        for (int b = 0; b < m_BatchCount; ++b)
            RunBatch(phase, b);
        return;
    }
    for (int b = 0; b < m_BatchCount; ++b) {
        // The job data lives in a member array, since workers read it through a pointer until the
        // group has finished.
        m_Jobs[b] = BatchJob{this, b, phase};
        m_Scheduler->EnqueueJob(group, &RunBatchJob, &m_Jobs[b], nullptr);
    }
    m_Scheduler->AwaitGroup(group);
}

void Crowd::RunBatch(Phase phase, int batch)
{
    for (int i = m_BatchStart[batch]; i < m_BatchStart[batch + 1]; ++i) {
        const int index = m_ActiveAgents[static_cast<size_t>(i)];
        RunAgentPhase(phase, m_Agents[static_cast<size_t>(index)], index, batch);
    }
}

void Crowd::RunAgentPhase(Phase phase, CrowdAgent& agent, int index, int batch)
{
    MeshQuery& query = *m_Queries[static_cast<size_t>(batch)];
    // Sense also visits agents that are not walking, to empty their neighbour lists; the other
    // phases leave them alone.
    if (phase != Phase::Sense && agent.state != kCrowdStateWalking)
        return;
    switch (phase) {
    case Phase::CheckPathValidity: CheckPathValidity(agent, query); break;
    case Phase::QuickSearch: QuickSearch(agent, query); break;
    case Phase::Sense: Sense(agent, index, query); break;
    case Phase::Steer: Steer(agent); break;
    case Phase::PlanVelocity: PlanVelocity(agent, *m_Avoidance[batch]); break;
    case Phase::Integrate: Integrate(agent); break;
    case Phase::ComputeDisplacement: ComputeDisplacement(agent, index); break;
    case Phase::ApplyDisplacement: dtVadd(agent.npos, agent.npos, agent.disp); break;
    case Phase::MoveOnMesh: MoveOnMesh(agent, query); break;
    }
}

// ---- The update ----

void Crowd::Update(float dt, CrowdContext* context)
{
    if (m_Mesh == nullptr || m_Queries.empty() || m_Grid == nullptr)
        return;
    // Kept in a member because the phases get no time step of their own; Integrate reads it.
    m_Dt = dt;
    if (context != nullptr)
        context->StartTimer(kTimerUpdate);
    PlanBatches();

    if (context != nullptr)
        context->StartTimer(kTimerPaths);
    RunPhase(Phase::CheckPathValidity);
    // Runs after the check so that the search starts from a polygon that still exists.
    RunPhase(Phase::QuickSearch);
    // Follows the quick search, so an agent whose path fell short can enter the queue in the same
    // update.
    ServePathQueue();
    if (context != nullptr)
        context->StopTimer(kTimerPaths);

    if (context != nullptr)
        context->StartTimer(kTimerSteering);
    // Filled before sensing, which queries it from several batches and does not change it.
    FillProximityGrid();
    RunPhase(Phase::Sense);
    // Crossings start before new ones are triggered, so an agent triggered now spends at least
    // until the next update in the approach state.
    StartOffMeshTraversals();
    TriggerOffMeshConnections();
    RunPhase(Phase::Steer);
    RunPhase(Phase::PlanVelocity);
    RunPhase(Phase::Integrate);
    if (context != nullptr)
        context->StopTimer(kTimerSteering);

    if (context != nullptr)
        context->StartTimer(kTimerCollisions);
    // Pushing one pair apart can press another together, so the step is repeated. Computing and
    // applying are separate phases, so within a pass the pushes are all worked out from the same
    // positions.
    for (int i = 0; i < kCollisionIterations; ++i) {
        RunPhase(Phase::ComputeDisplacement);
        RunPhase(Phase::ApplyDisplacement);
    }
    // Integration and pushes moved the agents freely; this brings them back onto the mesh.
    RunPhase(Phase::MoveOnMesh);
    AdvanceOffMeshTraversals(dt);
    if (context != nullptr) {
        context->StopTimer(kTimerCollisions);
        context->StopTimer(kTimerUpdate);
    }
}

// Makes sure the agent stands on a polygon its filter accepts and that the path just ahead still
// exists.
void Crowd::CheckPathValidity(CrowdAgent& agent, MeshQuery& query) const
{
    PolyRef agentRef = agent.corridor.GetFirstPoly();
    const MeshTile* tile = nullptr;
    const Poly* poly = nullptr;
    if (!m_Mesh->GetTileAndPolyByRef(agentRef, &tile, &poly) || !agent.filter.PassFilter(*poly)) {
        // The polygon under the agent went away: onto the nearest one, if any.
        float nearest[3];
        agentRef = 0;
        query.FindNearestPoly(agent.npos, m_HalfExtents, agent.filter, &agentRef, nearest);
        // With nothing in reach the agent goes idle. The phases then pass it over, and a new
        // target does not wake it; Teleport or RePlaceAgent does.
        if (agentRef == 0) {
            agent.corridor.Reset(0, agent.npos);
            agent.boundary.Reset();
            agent.state = kCrowdStateIdle;
            agent.pathValid = false;
            agent.cornerCount = 0;
            return;
        }
        agent.corridor.FixPathStart(agentRef, nearest);
        agent.boundary.Reset();
        dtVcopy(agent.npos, nearest);
    }
    if (agent.targetState == CrowdTarget::None || agent.targetState == CrowdTarget::Failed)
        return;
    if (!agent.corridor.IsValid(kPathCheckLookAhead, query, agent.filter)) {
        // Cuts the path back to its usable part. No search starts here, so the agent follows what
        // is left until its target is requested again.
        agent.corridor.TrimInvalidPath(agentRef, agent.npos, query, agent.filter);
        agent.boundary.Reset();
        agent.pathValid = false;
    }
}

// Gives the agent a path at once from a search of at most 20 iterations. If that reaches the
// target polygon the request is done; otherwise the agent sets off along the partial path while
// the queue searches for the rest.
void Crowd::QuickSearch(CrowdAgent& agent, MeshQuery& query) const
{
    if (agent.targetState != CrowdTarget::Requesting)
        return;
    const PolyRef start = agent.corridor.GetFirstPoly();
    PolyRef path[CrowdAgent::kMaxPath];
    int count = 0;
    Status status = query.InitSlicedFindPath(start, agent.targetRef, agent.npos, agent.targetPos, agent.filter);
    if (InProgress(status)) {
        int done = 0;
        status = query.UpdateSlicedFindPath(kQuickSearchIterations, &done);
    }
    if (!Failed(status))
        status = query.FinalizeSlicedFindPath(path, &count, CrowdAgent::kMaxPath);
    float target[3];
    if (!Failed(status) && count > 0) {
        // The path ends short of the target, so the agent heads for the point of the last polygon
        // nearest to it.
        if (path[count - 1] != agent.targetRef) {
            bool over = false;
            if (!Succeeded(query.ClosestPointOnPoly(path[count - 1], agent.targetPos, target, &over)))
                count = 0;
        } else {
            dtVcopy(target, agent.targetPos);
        }
    }
    // Without any path the agent stays on its own polygon, which also gives the queued search a
    // start.
    if (Failed(status) || count == 0) {
        dtVcopy(target, agent.npos);
        path[0] = start;
        count = 1;
    }
    agent.corridor.SetCorridor(target, path, count);
    agent.boundary.Reset();
    agent.partial = false;
    agent.pathValid = true;
    agent.targetState = path[count - 1] == agent.targetRef ? CrowdTarget::Valid : CrowdTarget::WaitingForQueue;
}

// Serial because all agents share the one queue. Its iterations are limited per update in total,
// not per agent, so a long search can take several updates.
void Crowd::ServePathQueue()
{
    if (m_PathQueue == nullptr)
        return;
    for (int index : m_ActiveAgents) {
        CrowdAgent& agent = m_Agents[static_cast<size_t>(index)];
        if (agent.state != kCrowdStateWalking || agent.targetState != CrowdTarget::WaitingForQueue)
            continue;
        // Searches from the end of the quick path, not from the agent, which keeps walking in the
        // meantime.
        agent.targetPathHandle = m_PathQueue->Request(agent.corridor.GetLastPoly(), agent.targetRef,
                                                      agent.corridor.GetTarget(), agent.targetPos, agent.filter);
        // If the queue takes no request now, the agent keeps waiting and asks again next update.
        if (agent.targetPathHandle != PathQueue::kInvalidHandle)
            agent.targetState = CrowdTarget::WaitingForPath;
    }
    m_PathQueue->Update(m_MaxIterations);
    for (int index : m_ActiveAgents) {
        CrowdAgent& agent = m_Agents[static_cast<size_t>(index)];
        if (agent.targetState == CrowdTarget::WaitingForPath)
            ApplyPathResult(agent);
    }
}

void Crowd::ApplyPathResult(CrowdAgent& agent)
{
    const Status status = m_PathQueue->GetRequestStatus(agent.targetPathHandle);
    // A status of 0 is treated like a failed search.
    if (status == 0 || Failed(status)) {
        agent.targetPathHandle = PathQueue::kInvalidHandle;
        agent.targetState = CrowdTarget::Failed;
        agent.pathValid = false;
        return;
    }
    // Still searching: the handle is kept and asked again next update.
    if (!Succeeded(status))
        return;
    PolyRef result[CrowdAgent::kMaxPath];
    int resultCount = 0;
    m_PathQueue->GetPathResult(agent.targetPathHandle, result, &resultCount, CrowdAgent::kMaxPath);
    agent.targetPathHandle = PathQueue::kInvalidHandle;
    const PolyRef* path = agent.corridor.GetPath();
    const int pathCount = agent.corridor.GetPathCount();
    // The long search began at the end of the quick path: join the two.
    bool valid = resultCount > 0 && pathCount > 0 && path[pathCount - 1] == result[0];
    PolyRef joined[CrowdAgent::kMaxPath];
    int count = 0;
    if (valid) {
        // The polygon where the two paths meet is left to the second loop, so it appears once: A B
        // C and C D E give A B C D E.
        for (int i = 0; i < pathCount - 1 && count < CrowdAgent::kMaxPath; ++i)
            joined[count++] = path[i];
        for (int i = 0; i < resultCount && count < CrowdAgent::kMaxPath; ++i)
            joined[count++] = result[i];
        // Drop a detour back through the polygons just left (A B A becomes A).
        int w = 0;
        // Works in place, as w never passes i. For A B C B D, the second B equals the entry two
        // back, so C is dropped and the result is A B D.
        for (int i = 0; i < count; ++i) {
            if (w >= 2 && joined[w - 2] == joined[i]) {
                --w;
                continue;
            }
            joined[w++] = joined[i];
        }
        count = w;
    }
    float target[3];
    dtVcopy(target, agent.targetPos);
    // Either the search gave a partial path or the join was cut at kMaxPath; both end at the
    // reachable point nearest to the target.
    if (valid && joined[count - 1] != agent.targetRef) {
        bool over = false;
        valid = Succeeded(m_Queries[0]->ClosestPointOnPoly(joined[count - 1], agent.targetPos, target, &over));
    }
    // Also reached when the agent's own path was trimmed since the request, so that the two no
    // longer meet.
    if (!valid) {
        agent.targetState = CrowdTarget::Failed;
        agent.pathValid = false;
        return;
    }
    agent.corridor.SetCorridor(target, joined, count);
    agent.boundary.Reset();
    agent.partial = joined[count - 1] != agent.targetRef;
    agent.pathValid = true;
    agent.targetState = CrowdTarget::Valid;
}

void Crowd::FillProximityGrid()
{
    m_Grid->clear();
    for (int index : m_ActiveAgents) {
        const CrowdAgent& agent = m_Agents[static_cast<size_t>(index)];
        // Idle agents are left out, so the others neither avoid them nor push against them. Agents
        // on or waiting at an off-mesh connection stay in.
        if (agent.state == kCrowdStateIdle)
            continue;
        const float r = agent.params.radius;
        m_Grid->addItem(static_cast<unsigned short>(index), agent.npos[0] - r, agent.npos[2] - r, agent.npos[0] + r,
                        agent.npos[2] + r);
    }
}

// Gathers what the later phases need: neighbours, nearby walls and the next corners. It reads
// other agents' positions, which do not change during this phase, and writes to its own agent
// alone.
void Crowd::Sense(CrowdAgent& agent, int index, const MeshQuery& query) const
{
    agent.neighbourCount = 0;
    if (agent.state != kCrowdStateWalking)
        return;
    // Neighbours within the collision range, at overlapping heights.
    const float range = CollisionRange(agent);
    constexpr int kMaxFound = 32;
    unsigned short found[kMaxFound];
    const int foundCount = m_Grid->queryItems(agent.npos[0] - range, agent.npos[2] - range, agent.npos[0] + range,
                                              agent.npos[2] + range, found, kMaxFound);
    for (int i = 0; i < foundCount; ++i) {
        if (found[i] == index)
            continue;
        const CrowdAgent& other = m_Agents[found[i]];
        float diff[3];
        dtVsub(diff, agent.npos, other.npos);
        // Agents on different floors ignore each other: two of height 2 whose positions differ by
        // 2 or more in height are not neighbours.
        if (std::fabs(diff[1]) >= (agent.params.height + other.params.height) * 0.5f)
            continue;
        diff[1] = 0;
        const float distanceSqr = dtVlenSqr(diff);
        if (distanceSqr > range * range)
            continue;
        InsertNeighbour(agent, found[i], distanceSqr);
    }
    // The walls are collected again only once the agent has left the area they were gathered for.
    if (!agent.boundary.IsCurrent(agent.npos, range))
        agent.boundary.Update(agent.corridor.GetFirstPoly(), agent.npos, range, query, agent.filter);
    // Without a target the corner list is empty, which makes Steer ask for a standstill.
    agent.cornerCount = agent.targetState == CrowdTarget::None || agent.targetState == CrowdTarget::Failed
                            ? 0
                            : agent.corridor.FindCorners(agent.cornerVerts, agent.cornerFlags, agent.cornerPolys,
                                                         CrowdAgent::kMaxCorners, query);
}

// Only an agent already crossing occupies a connection; those waiting for it do not block each
// other.
bool Crowd::IsConnectionInUse(PolyRef ref, int except) const
{
    for (int index : m_ActiveAgents) {
        const CrowdAgent& other = m_Agents[static_cast<size_t>(index)];
        if (index != except && other.state == kCrowdStateOffMesh && other.offMesh.ref == ref)
            return true;
    }
    return false;
}

// Lets waiting agents onto their connections, one at a time for each connection. The state changes
// within the loop, so of two agents waiting for the same one the lower index goes and the other
// sees it taken.
void Crowd::StartOffMeshTraversals()
{
    for (int index : m_ActiveAgents) {
        CrowdAgent& agent = m_Agents[static_cast<size_t>(index)];
        if (agent.state != kCrowdStateApproachOffMesh || IsConnectionInUse(agent.offMesh.ref, index))
            continue;
        CrowdOffMeshTraversal& traversal = agent.offMesh;
        PolyRef refs[2];
        // Saved first, as the crossing begins by leading the agent from here to the connection's
        // start.
        dtVcopy(traversal.initPos, agent.npos);
        if (!agent.corridor.MoveOverOffMeshConnection(traversal.ref, refs, traversal.startPos, traversal.endPos,
                                                      *m_Queries[0])) {
            agent.state = kCrowdStateWalking;
            continue;
        }
        traversal.progress = 0;
        traversal.length = dtVdist2D(traversal.startPos, traversal.endPos);
        // Share of the progress spent on reaching the start point: radius 0.5 and length 4 give
        // the smaller of 1.125 and 0.6.
        traversal.approach =
            std::min(agent.params.radius * kOffMeshTriggerRadii, kOffMeshApproachShare * traversal.length);
        agent.state = kCrowdStateOffMesh;
        agent.cornerCount = 0;
        agent.neighbourCount = 0;
        ClearVelocities(agent);
    }
}

// Stops agents whose corners end at an off-mesh connection closer than 2.25 radii, 1.125 units for
// a radius of 0.5. Leaving the walking state keeps them out of this update's steering and
// movement.
void Crowd::TriggerOffMeshConnections()
{
    for (int index : m_ActiveAgents) {
        CrowdAgent& agent = m_Agents[static_cast<size_t>(index)];
        if (agent.state != kCrowdStateWalking || agent.cornerCount == 0)
            continue;
        const int last = agent.cornerCount - 1;
        if ((agent.cornerFlags[last] & kStraightPathOffMeshConnection) == 0)
            continue;
        const float trigger = agent.params.radius * kOffMeshTriggerRadii;
        if (dtVdist2DSqr(agent.npos, &agent.cornerVerts[last * 3]) >= trigger * trigger)
            continue;
        agent.offMesh = CrowdOffMeshTraversal();
        agent.offMesh.ref = agent.cornerPolys[last];
        agent.state = kCrowdStateApproachOffMesh;
        ClearVelocities(agent);
    }
}

// Points the desired velocity at the next corner, level with the ground. The speed handed to
// avoidance stays the full one even when the agent slows near its goal.
void Crowd::Steer(CrowdAgent& agent) const
{
    dtVset(agent.dvel, 0, 0, 0);
    agent.desiredSpeed = agent.braking ? 0.0f : agent.params.maxSpeed;
    if (agent.cornerCount == 0)
        return;
    float dir[3];
    dtVsub(dir, agent.cornerVerts, agent.npos);
    dir[1] = 0;
    dtVnormalize(dir);
    float speedScale = 1.0f;
    if ((agent.params.updateFlags & kCrowdAutoBraking) != 0) {
        const float slowDownRadius = agent.params.radius * 2.0f;
        // Slows down linearly over the last two radii: with radius 0.5, an agent 0.25 from its
        // goal wants a quarter of its speed.
        speedScale = DistanceToGoal(agent, slowDownRadius) / slowDownRadius;
    }
    dtVscale(agent.dvel, dir, agent.desiredSpeed * speedScale);
}

// Picks a new velocity near the desired one that avoids neighbours, obstacles and walls. It writes
// only nvel, because other batches read vel and dvel of this agent at the same time.
void Crowd::PlanVelocity(CrowdAgent& agent, dtObstacleAvoidanceQuery& avoidance) const
{
    if ((agent.params.updateFlags & kCrowdObstacleAvoidance) == 0 || agent.params.obstacleAvoidanceType == 0 ||
        agent.params.obstacleAvoidanceType >= kAvoidancePresets) {
        dtVcopy(agent.nvel, agent.dvel);
        return;
    }
    // The query is shared by the agents of a batch, so the circles and segments of the previous
    // one are cleared.
    avoidance.reset();
    for (int i = 0; i < agent.neighbourCount; ++i) {
        const CrowdAgent& other = m_Agents[static_cast<size_t>(agent.neighbours[i].index)];
        avoidance.addCircle(other.npos, other.params.radius, other.vel, other.dvel);
    }
    const float range = CollisionRange(agent);
    int obstacles = 0;
    for (const ObstacleSlot& slot : m_Obstacles) {
        // Once the limit is reached the rest are skipped. Slots are taken in order, not by
        // distance.
        if (!slot.used || obstacles == kMaxAvoidanceObstacles)
            continue;
        const CrowdObstacle& obstacle = slot.obstacle;
        const float reach = range + obstacle.radius;
        if (dtVdist2DSqr(agent.npos, obstacle.pos) > reach * reach)
            continue;
        const float half = obstacle.height * 0.5f;
        // An obstacle's position is its middle, an agent's is its base: an obstacle of height 2 at
        // height 1 spans 0 to 2 and is skipped by an agent standing above 2.
        if (agent.npos[1] + agent.params.height < obstacle.pos[1] - half || agent.npos[1] > obstacle.pos[1] + half)
            continue;
        avoidance.addCircle(obstacle.pos, obstacle.radius, obstacle.vel, obstacle.vel);
        ++obstacles;
    }
    for (int i = 0; i < agent.boundary.GetSegmentCount(); ++i) {
        const float* s = agent.boundary.GetSegment(i);
        // Walls seen from behind are left out; the sign tells which side of the segment the agent
        // is on.
        if (dtTriArea2D(agent.npos, s, s + 3) < 0.0f)
            continue;
        avoidance.addSegment(s, s + 3);
    }
    avoidance.sampleVelocityAdaptive(agent.npos, agent.params.radius, agent.desiredSpeed, agent.vel, agent.dvel,
                                     agent.nvel, &m_AvoidanceParams[agent.params.obstacleAvoidanceType]);
}

// Limits the change of velocity to what the acceleration allows: with 8 and a step of 0.05 that is
// 0.4, so a wanted change of 2 is scaled by 0.2. The position moves without regard to the mesh
// until MoveOnMesh.
void Crowd::Integrate(CrowdAgent& agent) const
{
    float dv[3];
    dtVsub(dv, agent.nvel, agent.vel);
    const float ds = dtVlen(dv);
    const float maxDelta = agent.params.maxAcceleration * m_Dt;
    if (ds > maxDelta)
        dtVscale(dv, dv, maxDelta / ds);
    dtVadd(agent.vel, agent.vel, dv);
    if (dtVlen(agent.vel) > 0.0001f)
        dtVmad(agent.npos, agent.npos, agent.vel, m_Dt);
    else
        dtVset(agent.vel, 0, 0, 0);
}

// Works out the average push from overlapping neighbours into disp and leaves the position alone,
// since other agents' batches are reading it.
void Crowd::ComputeDisplacement(CrowdAgent& agent, int index) const
{
    dtVset(agent.disp, 0, 0, 0);
    float weight = 0;
    for (int i = 0; i < agent.neighbourCount; ++i) {
        const int otherIndex = agent.neighbours[i].index;
        const CrowdAgent& other = m_Agents[static_cast<size_t>(otherIndex)];
        // The lower priority yields; equal priorities share the push.
        const float share = agent.params.priority < other.params.priority   ? 1.0f
                            : agent.params.priority > other.params.priority ? 0.0f
                                                                            : 0.5f;
        if (share == 0.0f)
            continue;
        float diff[3];
        dtVsub(diff, agent.npos, other.npos);
        diff[1] = 0;
        const float reach = agent.params.radius + other.params.radius;
        float distanceSqr = dtVlenSqr(diff);
        if (distanceSqr > reach * reach)
            continue;
        const float distance = std::sqrt(distanceSqr);
        float push;
        if (distance < 0.0001f) {
            // On top of each other: apart sideways, each its own way.
            if (index > otherIndex)
                dtVset(diff, -agent.dvel[2], 0, agent.dvel[0]);
            else
                dtVset(diff, agent.dvel[2], 0, -agent.dvel[0]);
            push = 0.01f;
        } else {
            // Dividing by the distance makes diff a unit vector. Two equal agents of radius 0.5 at
            // distance 0.8 overlap by 0.2, so each moves 0.2 * 0.5 * 0.7 = 0.07 per pass.
            push = (1.0f / distance) * ((reach - distance) * share) * kCollisionResolveFactor;
        }
        dtVmad(agent.disp, agent.disp, diff, push);
        weight += 1.0f;
    }
    // Averaged over the contacts, so a crowded agent is not thrown out by the sum of the pushes.
    if (weight > 0.0001f)
        dtVscale(agent.disp, agent.disp, 1.0f / weight);
}

// Moves the corridor towards the free position and takes back the point it actually reached, so
// walls stop the agent here.
void Crowd::MoveOnMesh(CrowdAgent& agent, MeshQuery& query) const
{
    agent.corridor.MovePosition(agent.npos, query, agent.filter);
    dtVcopy(agent.npos, agent.corridor.GetPos());
    // Without a target the corridor is only the polygon underfoot; cutting it down each time keeps
    // pushes from leaving a trail of polygons in it.
    if (agent.targetState == CrowdTarget::None) {
        agent.corridor.Reset(agent.corridor.GetFirstPoly(), agent.npos);
        agent.partial = false;
    }
}

// Carries agents over their connections by interpolation, apart from the corridor and collisions.
// Progress is a distance between 0 and length, the first part of it spent on getting to the start
// point.
void Crowd::AdvanceOffMeshTraversals(float dt)
{
    for (int index : m_ActiveAgents) {
        CrowdAgent& agent = m_Agents[static_cast<size_t>(index)];
        if (agent.state != kCrowdStateOffMesh)
            continue;
        CrowdOffMeshTraversal& traversal = agent.offMesh;
        // Twice the walking speed: maxSpeed 3.5 and a step of 0.1 add 0.7. Without the flag
        // nothing here adds progress, and the agent holds its place.
        if ((agent.params.updateFlags & kCrowdAutoTraverseOffMesh) != 0 && !agent.braking)
            traversal.progress += 2.0f * agent.params.maxSpeed * dt;
        if (traversal.progress > traversal.length) {
            agent.state = kCrowdStateWalking;
            dtVcopy(agent.npos, traversal.endPos);
            // Clearing the traversal drops its reference; with the state back to walking the
            // connection is free for the next agent.
            traversal = CrowdOffMeshTraversal();
            ClearVelocities(agent);
            continue;
        }
        // With an approach of 0 this is false from the start, so the division is not reached.
        if (traversal.progress < traversal.approach) {
            dtVlerp(agent.npos, traversal.initPos, traversal.startPos, traversal.progress / traversal.approach);
        } else {
            const float span = traversal.length - traversal.approach;
            // Length 4 and approach 0.6 put progress 2.3 at 1.7 / 3.4 = 0.5, half way across. A
            // connection without horizontal length goes straight to its end.
            const float u = span > 0.0f ? (traversal.progress - traversal.approach) / span : 1.0f;
            dtVlerp(agent.npos, traversal.startPos, traversal.endPos, u);
        }
        ClearVelocities(agent);
    }
}

}  // namespace Navigation
