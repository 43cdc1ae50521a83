// The crowd on the 64-tile baked level (8 by 8 tiles of floor with pillars):
// 100 walking agents updated on one thread beside Debian's dtCrowd::update
// moving the same agents on the same bake (the same tiles through Detour's
// writer, under the same references), each agent sent back to where it
// started when it arrives; and 500 walking agents on a 3-worker job
// scheduler beside the same 500 on the calling thread alone.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <random>
#include <vector>

#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/navigation/mesh/Crowd.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "NavMeshGridBake.h"

namespace {

using namespace Navigation;

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kRadius = 0.5f;
// The crowd's radius parameter: ten walkable radii of the bake (0.4).
constexpr float kCrowdRadius = 4.0f;
const float kArrived = 1.0f;

// The engine's runtime mesh of the bake, built once.
const TileMesh& Mesh()
{
    static const std::unique_ptr<TileMesh> mesh = [] {
        auto built = std::make_unique<TileMesh>();
        LoadMeshSet(GridBake().blob.data(), GridBake().blob.size(), *built);
        return built;
    }();
    return *mesh;
}

// Where count agents start and where they walk to: random points over the level.
struct Trips {
    std::vector<float> starts;
    std::vector<float> ends;
    explicit Trips(int count)
    {
        std::mt19937 random(133);
        std::uniform_real_distribution<float> coordinate(1.0f, 75.8f);
        for (int i = 0; i < count * 3; ++i) {
            starts.push_back(i % 3 == 1 ? 0.0f : coordinate(random));
            ends.push_back(i % 3 == 1 ? 0.0f : coordinate(random));
        }
    }
};

dtObstacleAvoidanceParams Preset(const dtObstacleAvoidanceParams& base)
{
    dtObstacleAvoidanceParams params = base;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    return params;
}

// The engine's crowd with the agents walking.
struct EngineCrowd {
    Crowd crowd;
    Trips trips;
    std::vector<bool> outbound;

    EngineCrowd(int count, JobScheduler* scheduler) : trips(count), outbound(static_cast<size_t>(count), true)
    {
        crowd.Init(4, 100);
        crowd.SetNavMesh(&Mesh(), kCrowdRadius);
        crowd.SetObstacleAvoidanceParams(4, Preset(*crowd.GetObstacleAvoidanceParams(0)));
        crowd.SetJobScheduler(scheduler);
        for (int i = 0; i < count; ++i) {
            crowd.AddAgent(&trips.starts[static_cast<size_t>(i) * 3], CrowdAgentParams());
            Send(i, &trips.ends[static_cast<size_t>(i) * 3]);
        }
    }
    void Send(int i, const float* to)
    {
        float nearest[3];
        const PolyRef ref = crowd.FindNearestPoly(to, QueryFilter(), nearest);
        crowd.RequestMoveTarget(i, ref, nearest);
    }
    void Frame()
    {
        crowd.Update(kFrame, nullptr);
        for (int i = 0; i < static_cast<int>(outbound.size()); ++i) {
            const CrowdAgent& agent = *crowd.GetAgent(i);
            if (dtVdist2DSqr(agent.npos, agent.targetPos) > kArrived * kArrived)
                continue;
            outbound[static_cast<size_t>(i)] = !outbound[static_cast<size_t>(i)];
            Send(i, &(outbound[static_cast<size_t>(i)] ? trips.ends : trips.starts)[static_cast<size_t>(i) * 3]);
        }
    }
};

// Debian's crowd with the same agents on the same bake.
struct DetourCrowd {
    dtNavMesh* mesh = BuildDetourMesh(GridBake());
    dtCrowd* crowd = dtAllocCrowd();
    Trips trips;
    std::vector<bool> outbound;

    explicit DetourCrowd(int count) : trips(count), outbound(static_cast<size_t>(count), true)
    {
        crowd->init(count, kCrowdRadius, mesh);
        const dtObstacleAvoidanceParams preset = Preset(*crowd->getObstacleAvoidanceParams(0));
        crowd->setObstacleAvoidanceParams(3, &preset);
        dtCrowdAgentParams params{};
        params.radius = kRadius;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.collisionQueryRange = kRadius * 12.0f;
        params.pathOptimizationRange = kRadius * 30.0f;
        params.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE;
        params.obstacleAvoidanceType = 3;
        for (int i = 0; i < count; ++i) {
            crowd->addAgent(&trips.starts[static_cast<size_t>(i) * 3], &params);
            Send(i, &trips.ends[static_cast<size_t>(i) * 3]);
        }
    }
    ~DetourCrowd()
    {
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
    }
    void Send(int i, const float* to)
    {
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->getNavMeshQuery()->findNearestPoly(to, crowd->getQueryHalfExtents(), crowd->getFilter(0), &ref,
                                                  nearest);
        crowd->requestMoveTarget(i, ref, nearest);
    }
    void Frame()
    {
        crowd->update(kFrame, nullptr);
        for (int i = 0; i < static_cast<int>(outbound.size()); ++i) {
            const dtCrowdAgent* agent = crowd->getAgent(i);
            if (dtVdist2DSqr(agent->npos, agent->targetPos) > kArrived * kArrived)
                continue;
            outbound[static_cast<size_t>(i)] = !outbound[static_cast<size_t>(i)];
            Send(i, &(outbound[static_cast<size_t>(i)] ? trips.ends : trips.starts)[static_cast<size_t>(i) * 3]);
        }
    }
};

// A few frames first, so that every path is planned and the agents walk.
constexpr int kWarmUpFrames = 30;

void BM_CrowdUpdate100Agents(benchmark::State& state)
{
    EngineCrowd scene(100, nullptr);
    for (int i = 0; i < kWarmUpFrames; ++i)
        scene.Frame();
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CrowdUpdate100Agents)->Unit(benchmark::kMicrosecond);

void BM_DetourCrowdUpdate100Agents(benchmark::State& state)
{
    DetourCrowd scene(100);
    for (int i = 0; i < kWarmUpFrames; ++i)
        scene.Frame();
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DetourCrowdUpdate100Agents)->Unit(benchmark::kMicrosecond);

void RunFiveHundred(benchmark::State& state, int workers)
{
    std::unique_ptr<JobScheduler> scheduler = workers > 0 ? std::make_unique<JobScheduler>(workers, 16, -1) : nullptr;
    EngineCrowd scene(500, scheduler.get());
    for (int i = 0; i < kWarmUpFrames; ++i)
        scene.Frame();
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["batches"] = scene.crowd.GetLastBatchCount();
}

void BM_CrowdUpdate500AgentsOn3Workers(benchmark::State& state) { RunFiveHundred(state, 3); }
BENCHMARK(BM_CrowdUpdate500AgentsOn3Workers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CrowdUpdate500AgentsInline(benchmark::State& state) { RunFiveHundred(state, 0); }
BENCHMARK(BM_CrowdUpdate500AgentsInline)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
