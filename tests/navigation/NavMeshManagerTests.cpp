// The navigation manager: registration order, loading and unloading the
// crowd, and what a frame does with and without a delta time.
#include <gtest/gtest.h>

#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "tests/navigation/NavigationSceneSupport.h"

namespace navmesh_manager_tests {

using namespace navigation_test;
using navmesh_test::TwoTileLevel;

class NavMeshManagerTest : public ::testing::Test, public NavigationScene {};

TEST_F(NavMeshManagerTest, UnregisteringMovesTheLastAgentIntoTheGap)
{
    Load(TwoTileLevel());
    NavMeshAgent* first = AddAgent("A", Vector3f(1, 0, 1));
    NavMeshAgent* second = AddAgent("B", Vector3f(2, 0, 1));
    NavMeshAgent* third = AddAgent("C", Vector3f(3, 0, 1));
    ASSERT_EQ(Manager().GetAgentCount(), 3);
    EXPECT_EQ(second->GetManagerIndex(), 1);

    first->SetEnabled(false);
    EXPECT_EQ(Manager().GetAgentCount(), 2);
    EXPECT_EQ(third->GetManagerIndex(), 0);
    EXPECT_EQ(Manager().GetAgent(0), third);
    EXPECT_EQ(first->GetManagerIndex(), -1);
    EXPECT_FALSE(first->IsOnCrowd());
    EXPECT_EQ(Crowd()->GetActiveAgentCount(), 2);
}

TEST_F(NavMeshManagerTest, NoSettingsOrNoMeshMeansNoCrowdAndFramesDoNothing)
{
    // Registered before any mesh: the agent waits off the crowd.
    ConsoleCapture console;
    NavMeshAgent* agent = AddAgent("A", Vector3f(1, 0, 1));
    EXPECT_EQ(ConsoleCapture::Count("Failed to create agent because there is no valid NavMesh"), 1u);
    EXPECT_EQ(Crowd(), nullptr);
    Frame();
    Load(nullptr);
    EXPECT_EQ(Crowd(), nullptr);
    Frame();
    EXPECT_EQ(agent->GetManagerIndex(), 0);
    EXPECT_FALSE(agent->IsOnCrowd());
    EXPECT_EQ(agent->GetGameObject().GetTransform()->GetPosition(), Vector3f(1, 0, 1));

    // A mesh joins the waiting agent; a scene naming none takes the crowd away again.
    Load(TwoTileLevel());
    ASSERT_NE(Crowd(), nullptr);
    EXPECT_TRUE(agent->IsOnCrowd());
    Load(nullptr);
    EXPECT_EQ(Crowd(), nullptr);
    EXPECT_FALSE(agent->IsOnCrowd());
}

TEST_F(NavMeshManagerTest, AMeshWithoutTileZeroUnloads)
{
    Load(TwoTileLevel());
    ASSERT_NE(Crowd(), nullptr);
    const std::vector<uint8_t> blob = BakeNavMesh(TwoTileLevel(), NavMeshBakeSettings()).blob;
    Navigation::TileMesh other;
    ASSERT_TRUE(Navigation::Succeeded(Navigation::LoadMeshSet(blob.data(), blob.size(), other)));
    ASSERT_TRUE(Navigation::Succeeded(other.RemoveTile(other.GetTileRef(other.GetTile(0)), nullptr, nullptr)));
    ASSERT_NE(other.GetTile(1)->header, nullptr);
    Manager().LoadNavMesh(&other, nullptr);
    EXPECT_EQ(Crowd(), nullptr);
}

TEST_F(NavMeshManagerTest, TheSearchBoxIsTenWalkableRadiiAcross)
{
    Load(TwoTileLevel());
    const float r = 10.0f * RuntimeMesh()->GetTile(0)->header->walkableRadius;
    const float* half = Crowd()->GetQueryHalfExtents();
    EXPECT_FLOAT_EQ(half[0], 2 * r);
    EXPECT_FLOAT_EQ(half[1], 1.5f * r);
    EXPECT_FLOAT_EQ(half[2], 2 * r);
}

TEST_F(NavMeshManagerTest, AtTimeScaleZeroLinksUpdateButAgentsStandStill)
{
    Load(GapLevel());
    NavMeshAgent* agent = AddAgent("A", Vector3f(2, 0, 5));
    OffMeshLink* link = AddLink(Place("Link", Vector3f(0, 0, 0)), Vector3f(7.5f, 0, 5), Vector3f(11, 0, 5),
                                [](OffMeshLink&) {});
    ASSERT_TRUE(agent->SetDestination(Vector3f(6, 0, 5)));
    const Vector3f before = agent->GetGameObject().GetTransform()->GetPosition();
    const Quaternionf turn = agent->GetGameObject().GetTransform()->GetRotation();
    time->SetTimeScale(0);
    time->AdvanceFrame();
    time->AdvanceFrame();
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    Manager().Update();
    EXPECT_NE(link->GetConnection(), 0u);
    EXPECT_EQ(agent->GetGameObject().GetTransform()->GetPosition(), before);
    EXPECT_EQ(agent->GetGameObject().GetTransform()->GetRotation().w, turn.w);
    EXPECT_EQ(CrowdAgentOf(*agent).targetState, Navigation::CrowdTarget::Requesting);
}

TEST_F(NavMeshManagerTest, ReleasingTheLoadedMeshUnloads)
{
    Load(TwoTileLevel());
    NavMeshAgent* agent = AddAgent("A", Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->IsOnCrowd());
    mesh->Create();  // the old runtime mesh goes first
    EXPECT_EQ(Crowd(), nullptr);
    EXPECT_FALSE(agent->IsOnCrowd());
}

}  // namespace navmesh_manager_tests
