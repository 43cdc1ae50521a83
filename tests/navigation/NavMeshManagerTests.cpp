// The navigation manager: registration order, loading and unloading the
// crowd, what a frame does with and without a delta time, and obstacles:
// their cylinders in the crowd and what a carve does to agents and links.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/navigation/NavMeshCarving.h"
#include "Runtime/navigation/NavMeshObstacle.h"
#include "Runtime/navigation/mesh/MeshSetBlob.h"
#include "tests/navigation/NavigationSceneSupport.h"

namespace navmesh_manager_tests {

using namespace navigation_test;
using navmesh_test::TwoTileLevel;

// Each test starts with no mesh loaded and no crowd; Load brings both.
class NavMeshManagerTest : public ::testing::Test, public NavigationScene {};

TEST_F(NavMeshManagerTest, UnregisteringMovesTheLastAgentIntoTheGap)
{
    Load(TwoTileLevel());
    NavMeshAgent* first = AddAgent("A", Vector3f(1, 0, 1));
    NavMeshAgent* second = AddAgent("B", Vector3f(2, 0, 1));
    NavMeshAgent* third = AddAgent("C", Vector3f(3, 0, 1));
    ASSERT_EQ(Manager().GetAgentCount(), 3);
    EXPECT_EQ(second->GetManagerIndex(), 1);

    // The agents hold indices 0, 1 and 2. Removing 0 moves the last one (2) into its place, and
    // the middle one keeps 1, so an index kept outside the agent can go stale.
    first->SetEnabled(false);
    EXPECT_EQ(Manager().GetAgentCount(), 2);
    EXPECT_EQ(third->GetManagerIndex(), 0);
    EXPECT_EQ(Manager().GetAgent(0), third);
    // -1 marks an agent the manager doesn't hold.
    EXPECT_EQ(first->GetManagerIndex(), -1);
    EXPECT_FALSE(first->IsOnCrowd());
    EXPECT_EQ(Crowd()->GetActiveAgentCount(), 2);
}

TEST_F(NavMeshManagerTest, NoSettingsOrNoMeshMeansNoCrowdAndFramesDoNothing)
{
    // Registered before any mesh: the agent waits off the crowd.
    ConsoleCapture console;
    // Registration succeeds although the crowd can't take the agent; only the crowd part fails,
    // with one message.
    NavMeshAgent* agent = AddAgent("A", Vector3f(1, 0, 1));
    EXPECT_EQ(ConsoleCapture::Count("Failed to create agent because there is no valid NavMesh"), 1u);
    EXPECT_EQ(Crowd(), nullptr);
    Frame();
    Load(nullptr);
    EXPECT_EQ(Crowd(), nullptr);
    Frame();
    // Registration doesn't depend on the crowd, so the index survives frames and a load without a
    // mesh.
    EXPECT_EQ(agent->GetManagerIndex(), 0);
    EXPECT_FALSE(agent->IsOnCrowd());
    EXPECT_EQ(agent->GetGameObject().GetTransform()->GetPosition(), Vector3f(1, 0, 1));

    // A mesh joins the waiting agent; a scene naming none takes the crowd away again.
    Load(TwoTileLevel());
    // Loading goes over the agents already registered, so the waiting one joins without being
    // woken again.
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
    // The same bake is loaded into a second runtime mesh, so a tile can be removed without
    // touching the mesh the crowd is using.
    const std::vector<uint8_t> blob = BakeNavMesh(TwoTileLevel(), NavMeshBakeSettings()).blob;
    Navigation::TileMesh other;
    ASSERT_TRUE(Navigation::Succeeded(Navigation::LoadMeshSet(blob.data(), blob.size(), other)));
    ASSERT_TRUE(Navigation::Succeeded(other.RemoveTile(other.GetTileRef(other.GetTile(0)), nullptr, nullptr)));
    // Tile 1 must still be there, so that the unloading below comes from the empty slot 0 and not
    // from an empty mesh.
    ASSERT_NE(other.GetTile(1)->header, nullptr);
    // Loading such a mesh doesn't leave the earlier crowd running: it is taken down and none takes
    // its place.
    Manager().LoadNavMesh(&other, nullptr);
    EXPECT_EQ(Crowd(), nullptr);
}

TEST_F(NavMeshManagerTest, TheSearchBoxIsTenWalkableRadiiAcross)
{
    Load(TwoTileLevel());
    // With a walkable radius of 0.5, r is 5 and the half extents come to 10, 7.5 and 10.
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
    // The zero scale must have reached the delta time first, or the manager's update would be an
    // ordinary one.
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    // Links are updated before or apart from the crowd's step, so the link gets its connection
    // even though no time passes.
    Manager().Update();
    EXPECT_NE(link->GetConnection(), 0u);
    EXPECT_EQ(agent->GetGameObject().GetTransform()->GetPosition(), before);
    EXPECT_EQ(agent->GetGameObject().GetTransform()->GetRotation().w, turn.w);
    // The destination request is still waiting, which shows that the crowd itself wasn't stepped.
    EXPECT_EQ(CrowdAgentOf(*agent).targetState, Navigation::CrowdTarget::Requesting);
}

TEST_F(NavMeshManagerTest, ReleasingTheLoadedMeshUnloads)
{
    Load(TwoTileLevel());
    NavMeshAgent* agent = AddAgent("A", Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->IsOnCrowd());
    // The object stays the same but its runtime mesh is replaced. The crowd works on the old one,
    // so it has to be unloaded before that goes; creating the new one doesn't load it into the
    // manager.
    mesh->Create();  // the old runtime mesh goes first
    EXPECT_EQ(Crowd(), nullptr);
    EXPECT_FALSE(agent->IsOnCrowd());
}

// An obstacle as a script would add it, woken on its own game object.
NavMeshObstacle* AddObstacle(const char* name, const Vector3f& position, bool carve, float radius = 0.5f)
{
    GameObject* go = NavigationScene::Place(name, position);
    auto* obstacle = CreateSceneObject<NavMeshObstacle>(ClassIDs::NavMeshObstacle);
    // Reset puts in the default sizes, so it comes before the setters. They in turn come before
    // OnAwake, so the obstacle registers with its final radius and carve flag.
    obstacle->Reset();
    obstacle->SetRadius(radius);
    obstacle->SetCarving(carve);
    go->AddComponentInternal(obstacle);
    obstacle->OnAwake(0);
    return obstacle;
}

TEST_F(NavMeshManagerTest, ObstaclesAreCrowdCylindersCentredOnTheirTransformsWhileAMeshIsLoaded)
{
    // Registered before any mesh: no carving registry, no cylinder.
    NavMeshObstacle* first = AddObstacle("A", Vector3f(1, 0, 1), false);
    // As with agents, an obstacle is registered even when there is nothing yet to place it in.
    EXPECT_EQ(first->GetManagerIndex(), 0);
    EXPECT_EQ(Manager().GetCarving(), nullptr);
    EXPECT_EQ(first->GetCrowdObstacle(), -1);

    Load(TwoTileLevel());
    ASSERT_NE(Manager().GetCarving(), nullptr);
    NavMeshObstacle* second = AddObstacle("B", Vector3f(2, 0, 8), false);
    NavMeshObstacle* third = AddObstacle("C", Vector3f(3, 0.5f, 8), false, 0.25f);
    ASSERT_NE(first->GetCrowdObstacle(), -1);
    // The radius grows with the larger of the x and z scales, taken without sign: max(2, 4) = 4.
    // The height follows y alone.
    third->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 3, -4));
    third->GetGameObject().GetTransform()->SetPosition(Vector3f(3, 1, 7));
    third->OnDidVelocityChange(Vector3f(0, 0, 1.5f));
    const Navigation::CrowdObstacle* cylinder = Crowd()->GetObstacle(third->GetCrowdObstacle());
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(Vector3f(cylinder->pos[0], cylinder->pos[1], cylinder->pos[2]), Vector3f(3, 1, 7));
    EXPECT_FLOAT_EQ(cylinder->radius, 1.0f);   // 0.25 x 4
    EXPECT_FLOAT_EQ(cylinder->height, 6.0f);   // 2 x 3
    EXPECT_EQ(cylinder->vel[2], 1.5f);

    // Removal fills the gap with the last obstacle, as for agents: the third goes from index 2 to
    // 0.
    first->SetEnabled(false);
    EXPECT_EQ(Manager().GetObstacleCount(), 2);
    EXPECT_EQ(third->GetManagerIndex(), 0);
    EXPECT_EQ(Manager().GetObstacle(0), third);
    EXPECT_EQ(first->GetManagerIndex(), -1);
    EXPECT_EQ(first->GetCrowdObstacle(), -1);

    // Unloading takes the cylinders away; the registry stays.
    Load(nullptr);
    EXPECT_EQ(second->GetCrowdObstacle(), -1);
    EXPECT_NE(Manager().GetCarving(), nullptr);
    Load(TwoTileLevel());
    // Obstacles that stayed registered get new cylinders from the load itself.
    EXPECT_NE(second->GetCrowdObstacle(), -1);
    EXPECT_NE(Crowd()->GetObstacle(third->GetCrowdObstacle()), nullptr);
}

// A point inside the obstacle's carve box (no renderer: radius, height, radius).
bool Inside(const Vector3f& p, const NavMeshObstacle& obstacle)
{
    // Only x and z are compared, along the world axes, so this holds for an obstacle without
    // rotation or scale. A point exactly on the border counts as outside.
    const Vector3f c = obstacle.GetGameObject().GetTransform()->GetPosition();
    const float r = obstacle.GetRadius();
    return std::fabs(p.x - c.x) < r && std::fabs(p.z - c.z) < r;
}

TEST_F(NavMeshManagerTest, AfterACarveAgentsReplanAroundTheHoleAndLinksAreRebuiltInTheSameFrame)
{
    Load(TwoTileLevel());
    // Through the gap beside the wall (x 4 to 4.6, z up to 6.5).
    NavMeshAgent* agent = AddAgent("A", Vector3f(1.5f, 0, 8));
    const Vector3f destination(9, 0, 8);
    ASSERT_TRUE(agent->SetDestination(destination));
    OffMeshLink* link = AddLink(Place("Link", Vector3f(0, 0, 0)), Vector3f(14, 0, 6), Vector3f(17, 0, 6),
                                [](OffMeshLink&) {});
    Frame();
    Frame();
    // The link must be connected and the agent on a valid polygon before the carve, or the checks
    // after it would prove nothing.
    ASSERT_NE(link->GetConnection(), 0u);
    const Navigation::PolyRef before = CrowdAgentOf(*agent).corridor.GetFirstPoly();
    ASSERT_TRUE(RuntimeMesh()->IsValidPolyRef(before));

    // A block on the straight way, carved at the next frame.
    NavMeshObstacle* block = AddObstacle("Block", Vector3f(6, 1, 8), true, 0.6f);
    Frame();
    // Carving replaces the tile, so a polygon reference taken earlier no longer resolves. The
    // agent's corridor has to be moved to a new polygon within the same frame, before anything
    // uses the old one.
    EXPECT_FALSE(RuntimeMesh()->IsValidPolyRef(before));
    EXPECT_TRUE(RuntimeMesh()->IsValidPolyRef(CrowdAgentOf(*agent).corridor.GetFirstPoly()));
    // The carve dropped the dynamic connections; the link has its own again.
    ASSERT_NE(link->GetConnection(), 0u);
    EXPECT_NE(RuntimeMesh()->GetOffMeshConnectionByRef(link->GetConnection()), nullptr);

    // The condition runs after each frame, so it also checks that the agent never enters the block
    // on its way. A result of 300 means it didn't come within 0.2 of the destination in time.
    const int frames = FramesUntil(300, [&] {
        EXPECT_FALSE(Inside(agent->GetGameObject().GetTransform()->GetPosition(), *block));
        return Distance2D(agent->GetGameObject().GetTransform()->GetPosition(), destination) < 0.2f;
    });
    EXPECT_LT(frames, 300);
}

TEST_F(NavMeshManagerTest, AnAgentWhosePolygonIsCarvedAwayWithNoneInReachLeavesTheCrowd)
{
    Load(GapLevel());
    NavMeshAgent* agent = AddAgent("A", Vector3f(2, 0, 4.8f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(6, 0, 4.8f)));
    Frame();
    // The whole first floor (x 0 to 8) goes; the second starts past the search box.
    AddObstacle("Cover", Vector3f(4, 0, 4.8f), true, 6.0f);
    // The cover reaches from 4 - 6 = -2 to 4 + 6 = 10 in x, past the floor's end at 8, so nothing
    // is left to stand on.
    Frame();
    EXPECT_FALSE(agent->IsOnCrowd());
    // Off the crowd but still registered, so a later load can pick it up again.
    EXPECT_EQ(agent->GetManagerIndex(), 0);
    // Taken after the carve: from here on no frame may move the agent, although its destination
    // was never reached.
    const Vector3f stopped = agent->GetGameObject().GetTransform()->GetPosition();
    Frame();
    Frame();
    EXPECT_EQ(agent->GetGameObject().GetTransform()->GetPosition(), stopped);
}

}  // namespace navmesh_manager_tests
