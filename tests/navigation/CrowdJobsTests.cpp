// The crowd's batches on the job workers: how many, which query each uses,
// and the same positions, bit for bit, for any batch count.
#include <gtest/gtest.h>

#include <DetourNode.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/navigation/mesh/Crowd.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "tests/navigation/NavMeshTestSupport.h"

namespace crowd_jobs_tests {

using namespace Navigation;

// Each test gets a new fixture and so a mesh of its own, while the baked bytes behind it are
// shared. The crowds hold a pointer to the mesh; as locals of the test bodies they are gone before
// it is.
class CrowdJobsTest : public ::testing::Test {
protected:
    static const std::vector<uint8_t>& Blob()
    {
        // Baked on first use and kept for the later tests, as the bake gives them all the same
        // input.
        static const std::vector<uint8_t> blob =
            BakeNavMesh(navmesh_test::GridLevel(4, 4), NavMeshBakeSettings()).blob;
        return blob;
    }
    void SetUp() override
    {
        const std::vector<uint8_t>& blob = Blob();
        ASSERT_TRUE(Succeeded(LoadMeshSet(blob.data(), blob.size(), mesh)));
    }
    // A crowd on the mesh with count agents on a grid, each sent across the level.
    std::unique_ptr<Crowd> MakeCrowd(int count, JobScheduler* scheduler)
    {
        auto crowd = std::make_unique<Crowd>();
        // Starting from 4 makes the larger crowds grow while agents are being added.
        EXPECT_TRUE(crowd->Init(4, 100));
        EXPECT_TRUE(crowd->SetNavMesh(&mesh, 4.0f));
        crowd->SetJobScheduler(scheduler);
        for (int i = 0; i < count; ++i) {
            // Rows of 25: agent 0 stands at (1.0, 0.8) and agent 499 at (34.6, 35.95).
            const float pos[3] = {1.0f + (i % 25) * 1.4f, 0.0f, 0.8f + (i / 25) * 1.85f};
            const int index = crowd->AddAgent(pos, CrowdAgentParams());
            // The tests find agents and their start positions by this number, so indices must
            // follow the order of adding.
            EXPECT_EQ(index, i);
            // The start mirrored through the middle of the level: agent 0 heads for (36, 36.7).
            // The routes cross, which makes the agents meet.
            const float target[3] = {37.0f - pos[0], 0.0f, 37.5f - pos[2]};
            float nearest[3];
            const PolyRef ref = crowd->FindNearestPoly(target, QueryFilter(), nearest);
            EXPECT_NE(ref, 0u);
            crowd->RequestMoveTarget(index, ref, nearest);
        }
        return crowd;
    }
    static int UsedQueries(const Crowd& crowd)
    {
        int used = 0;
        // A search leaves its nodes in the query's pool, so a pool with nodes marks a query that
        // has planned something.
        for (int b = 0; b < Crowd::kMaxBatches; ++b)
            used += crowd.GetBatchQuery(b)->GetNodePool()->getNodeCount() > 0 ? 1 : 0;
        return used;
    }

    TileMesh mesh;
};

TEST_F(CrowdJobsTest, BatchCountsFollowTheWorkersAndTheAgents)
{
    struct Case {
        int agents, workers, batches;
    };
    // The rows fit one batch per 50 agents, rounded down: 120 give 2 and 500 give 10. No workers
    // means one batch, and 5000 agents are held to 8 batches with one worker and 16 with seven.
    const Case cases[] = {{49, 3, 1}, {50, 1, 1}, {500, 3, 10}, {500, 0, 1}, {5000, 1, 8}, {5000, 7, 16}, {120, 7, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(Crowd::BatchCount(c.agents, c.workers), c.batches) << c.agents << " agents, " << c.workers;
}

TEST_F(CrowdJobsTest, FortyNineAgentsRunOnTheCallingThreadAndFiveHundredInTenBatches)
{
    JobScheduler scheduler(3, 16, -1);
    std::unique_ptr<Crowd> few = MakeCrowd(49, &scheduler);
    few->Update(1.0f / 30, nullptr);
    EXPECT_EQ(few->GetLastBatchCount(), 1);
    EXPECT_EQ(UsedQueries(*few), 1);

    std::unique_ptr<Crowd> many = MakeCrowd(500, &scheduler);
    many->Update(1.0f / 30, nullptr);
    EXPECT_EQ(many->GetLastBatchCount(), 10);
    // Every batch planned its agents' first paths with a query of its own.
    EXPECT_EQ(UsedQueries(*many), 10);
    // 4 doubled seven times, the first such capacity that holds 500.
    EXPECT_EQ(many->GetAgentCapacity(), 512);
}

TEST_F(CrowdJobsTest, TenBatchesEndWhereOneBatchEndsBitForBit)
{
    JobScheduler scheduler(3, 16, -1);
    std::unique_ptr<Crowd> parallel = MakeCrowd(500, &scheduler);
    // Without a scheduler the same 500 agents run as one batch, which is the reference result.
    std::unique_ptr<Crowd> serial = MakeCrowd(500, nullptr);
    for (int frame = 0; frame < 100; ++frame) {
        parallel->Update(1.0f / 30, nullptr);
        serial->Update(1.0f / 30, nullptr);
    }
    EXPECT_EQ(parallel->GetLastBatchCount(), 10);
    EXPECT_EQ(serial->GetLastBatchCount(), 1);
    int moved = 0;
    for (int i = 0; i < 500; ++i) {
        const CrowdAgent& a = *parallel->GetAgent(i);
        const CrowdAgent& b = *serial->GetAgent(i);
        // Comparing bytes leaves no tolerance for rounding and even tells 0.0 from -0.0.
        ASSERT_EQ(std::memcmp(a.npos, b.npos, sizeof(a.npos)), 0) << i;
        ASSERT_EQ(std::memcmp(a.vel, b.vel, sizeof(a.vel)), 0) << i;
        // Repeats the start x of MakeCrowd. Counting the agents that left it guards against two
        // crowds that agree because neither moved.
        moved += a.npos[0] != 1.0f + (i % 25) * 1.4f ? 1 : 0;
    }
    EXPECT_GT(moved, 400);
}

}  // namespace crowd_jobs_tests
