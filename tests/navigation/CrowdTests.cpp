// The crowd's obstacle cylinders: slots reused, capacity doubling, and
// agents steering around them.
#include <gtest/gtest.h>

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/navigation/mesh/Crowd.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "tests/navigation/NavMeshTestSupport.h"

namespace crowd_tests {

using namespace Navigation;

TEST(CrowdObstacles, SlotsAreReusedAndTheCapacityDoubles)
{
    Crowd crowd;
    ASSERT_TRUE(crowd.Init(4, 100));
    CrowdObstacle obstacle;
    // Fills the capacity given to Init exactly, so the next obstacle has to grow the array from 4
    // to 8.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(crowd.AddObstacle(obstacle), i);
    EXPECT_EQ(crowd.GetObstacleCapacity(), 4);
    EXPECT_EQ(crowd.AddObstacle(obstacle), 4);
    EXPECT_EQ(crowd.GetObstacleCapacity(), 8);
    // Slots 5 to 7 have not been used yet either, so getting 1 back below shows that a freed slot
    // is preferred to a fresh one.
    crowd.RemoveObstacle(1);
    EXPECT_EQ(crowd.GetObstacle(1), nullptr);
    obstacle.radius = 2.0f;
    EXPECT_EQ(crowd.AddObstacle(obstacle), 1);
    obstacle.pos[0] = 3.0f;
    crowd.UpdateObstacle(1, obstacle);
    ASSERT_NE(crowd.GetObstacle(1), nullptr);
    EXPECT_EQ(crowd.GetObstacle(1)->radius, 2.0f);
    EXPECT_EQ(crowd.GetObstacle(1)->pos[0], 3.0f);
    crowd.UpdateObstacle(9, obstacle);  // no such slot: nothing
    EXPECT_EQ(crowd.GetObstacle(9), nullptr);
}

TEST(CrowdObstacles, AgentsSteerAroundACylinderInTheirWay)
{
    NavMeshGeometry floor;
    floor.AddFloor(0, 0, 19.2f, 9.6f, 0);
    const std::vector<uint8_t> blob = BakeNavMesh(floor, NavMeshBakeSettings()).blob;
    TileMesh mesh;
    ASSERT_TRUE(Succeeded(LoadMeshSet(blob.data(), blob.size(), mesh)));
    const float centre[3] = {9.6f, 0.0f, 4.8f};
    // The pass without the cylinder is the control: it shows that the agent would otherwise walk
    // right through the centre.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        // A new crowd per pass puts the agent back at its start; both passes share the mesh.
        Crowd crowd;
        ASSERT_TRUE(crowd.Init(4, 100));
        ASSERT_TRUE(crowd.SetNavMesh(&mesh, 4.0f));
        crowd.SetJobScheduler(nullptr);
        if (blocked) {
            CrowdObstacle obstacle;
            dtVcopy(obstacle.pos, centre);
            obstacle.radius = 1.0f;
            obstacle.height = 2.0f;
            crowd.AddObstacle(obstacle);
        }
        const float start[3] = {2.0f, 0.0f, 4.8f};
        // Start, end and centre all have z 4.8, so the straight route of 15 units runs through the
        // cylinder's axis.
        const float end[3] = {17.0f, 0.0f, 4.8f};
        const int agent = crowd.AddAgent(start, CrowdAgentParams());
        float nearest[3];
        ASSERT_TRUE(crowd.RequestMoveTarget(agent, crowd.FindNearestPoly(end, QueryFilter(), nearest), nearest));
        float closest = 100.0f;
        for (int frame = 0; frame < 300; ++frame) {
            crowd.Update(1.0f / 30, nullptr);
            // Sampled after every step, because the final position alone would not tell which way
            // the agent went.
            closest = std::min(closest, dtVdist2D(crowd.GetAgent(agent)->npos, centre));
        }
        EXPECT_LT(dtVdist2D(crowd.GetAgent(agent)->npos, end), 0.5f);
        // The cylinder's radius of 1.0 plus 0.5 for the agent's own body, less a tolerance of 0.1:
        // the agent's centre must stay more than 1.4 away.
        if (blocked)
            EXPECT_GT(closest, 1.0f + 0.5f - 0.1f);
        else
            EXPECT_LT(closest, 0.1f);
    }
}

}  // namespace crowd_tests
