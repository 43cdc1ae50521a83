// Navigation agents: their crowd parameters, joining the crowd, turning,
// walking the two-tile level, transfers and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "tests/navigation/NavigationSceneSupport.h"

namespace navmesh_agent_tests {

using namespace navigation_test;
using navmesh_test::TwoTileLevel;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

// NavigationScene brings the level, the agents and the frame loop; this fixture adds a standard
// walk between the two tiles.
class NavMeshAgentTest : public ::testing::Test, public NavigationScene {
protected:
    // An agent walking from the first tile, through the wall's gap, to the second.
    NavMeshAgent* Walker(float stoppingDistance, float baseOffset = 0.0f)
    {
        // The mesh comes first, since an agent added without one is not placed and logs a warning.
        Load(TwoTileLevel());
        // The transform is raised by the base offset so that the agent's foot still starts on the
        // floor: height 1 less offset 1 is 0.
        return AddAgent(Place("Walker", Vector3f(2, baseOffset, 8)), [&](NavMeshAgent& a) {
            a.m_StoppingDistance = stoppingDistance;
            a.m_BaseOffset = baseOffset;
        });
    }
    static const Vector3f kAcross;
};

// 12 units in x and 1 in z from where Walker starts, on the second tile.
const Vector3f NavMeshAgentTest::kAcross(14.0f, 0.0f, 7.0f);

TEST_F(NavMeshAgentTest, SettingsBecomeCrowdParametersWithinTheirLimits)
{
    Load(TwoTileLevel());
    GameObject* go = Place("A", Vector3f(1, 0, 1));
    // The radius grows with the larger of the x and z scales, its sign dropped, here 3; the height
    // follows the y scale of 1.
    go->GetTransform()->SetLocalScale(Vector3f(2, 1, -3));
    NavMeshAgent* agent = AddAgent(go, [](NavMeshAgent& a) { a.m_AvoidancePriority = 150; });
    // The value is clamped in the component itself, and the crowd's priority runs the other way:
    // 99 becomes 0 there, and 0 becomes 99 below.
    EXPECT_EQ(agent->m_AvoidancePriority, 99);
    Navigation::CrowdAgentParams params = agent->MakeCrowdParams();
    EXPECT_EQ(params.priority, 0);
    EXPECT_FLOAT_EQ(params.radius, 3 * agent->m_Radius);
    EXPECT_FLOAT_EQ(params.height, agent->m_Height);
    EXPECT_FLOAT_EQ(CrowdAgentOf(*agent).params.radius, 3 * agent->m_Radius);

    agent->m_AvoidancePriority = -5;
    // Writing the field directly changes only the component; this call clamps it and passes it on
    // to the crowd.
    agent->UpdateActiveAgentParameters();
    EXPECT_EQ(agent->m_AvoidancePriority, 0);
    EXPECT_EQ(CrowdAgentOf(*agent).params.priority, 99);
}

TEST_F(NavMeshAgentTest, StoredValuesThatAreNotNumbersTakeTheLimitsFloors)
{
    NavMeshAgent* agent = CreateSceneObject<NavMeshAgent>(ClassIDs::NavMeshAgent);
    agent->Reset();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    agent->m_Speed = nan;
    agent->m_Radius = nan;
    agent->m_Height = nan;
    agent->m_Acceleration = nan;
    agent->m_AngularSpeed = nan;
    agent->m_StoppingDistance = nan;
    // Comparisons with NaN are false, so a clamp can easily let it through. Each of these fields
    // has to come out at its lower limit instead.
    agent->CheckConsistency();
    EXPECT_EQ(agent->m_Speed, 0.0f);
    EXPECT_EQ(agent->m_Radius, 1e-5f);
    EXPECT_EQ(agent->m_Height, 1e-5f);
    EXPECT_EQ(agent->m_Acceleration, 0.0f);
    EXPECT_EQ(agent->m_AngularSpeed, 0.0f);
    EXPECT_EQ(agent->m_StoppingDistance, 0.0f);
    // Infinity does compare, and takes the upper limit, which keeps the speed finite.
    agent->m_Speed = kInf;
    agent->CheckConsistency();
    EXPECT_EQ(agent->m_Speed, 1e15f);
}

TEST_F(NavMeshAgentTest, PlacementFailuresWarnAndOffTheCrowdCallsAreRefused)
{
    ConsoleCapture console;
    // Added before any level is loaded: it logs the failure once, and the later Load puts it on
    // the crowd without further calls.
    NavMeshAgent* early = AddAgent("Early", Vector3f(1, 0, 1));
    EXPECT_EQ(ConsoleCapture::Count("Failed to create agent because there is no valid NavMesh"), 1u);
    Load(TwoTileLevel());
    EXPECT_TRUE(early->IsOnCrowd());
    // 40 above the origin's level, too far from the mesh to be placed. This is a different failure
    // with a message of its own.
    NavMeshAgent* far = AddAgent("Far", Vector3f(5, 40, 5));
    EXPECT_FALSE(far->IsOnCrowd());
    EXPECT_EQ(ConsoleCapture::Count("Failed to create agent because it is not close enough to the NavMesh"), 1u);
    EXPECT_FALSE(far->SetDestination(Vector3f(1, 0, 1)));
    EXPECT_EQ(ConsoleCapture::Count("\"SetDestination\" can only be called on an active agent that has been placed "
                                    "on a NavMesh."),
              1u);
    // The refused query still returns a value, infinity, which a caller cannot mistake for having
    // arrived.
    EXPECT_EQ(far->GetRemainingDistance(), kInf);
    EXPECT_EQ(ConsoleCapture::Count("\"GetRemainingDistance\" can only be called on an active agent that has been "
                                    "placed on a NavMesh."),
              1u);
}

TEST_F(NavMeshAgentTest, ANonFinitePointIsRefusedWithAnErrorNamingTheAgent)
{
    Load(TwoTileLevel());
    NavMeshAgent* agent = AddAgent("Runner", Vector3f(1, 0, 1));
    // Only y is bad, so a check of x and z alone would not pass. Each value has its own capture
    // and so its own count of one error.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf}) {
        ConsoleCapture console;
        EXPECT_FALSE(agent->SetDestination(Vector3f(3, bad, 1)));
        EXPECT_EQ(ConsoleCapture::Count("Runner"), 1u);
        EXPECT_FALSE(agent->HasDestination());
    }
    // One step of the crowd after the refusals: a value that had slipped in would show as a
    // position that is not finite.
    Frame();
    const Vector3f at = CrowdPosition(*agent);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
}

TEST_F(NavMeshAgentTest, ResetWithContextSizesTheAgentWithoutARenderer)
{
    Load(TwoTileLevel());
    // The checks run inside the callback, where the agent has its reset values but the test has
    // not changed any.
    NavMeshAgent* agent = AddAgent(Place("A", Vector3f(1, 0, 1)), [](NavMeshAgent& a) {
        EXPECT_EQ(a.m_Radius, 0.5f);
        EXPECT_EQ(a.m_Height, 2.0f);
        EXPECT_EQ(a.m_BaseOffset, 0.0f);
    });
    EXPECT_TRUE(agent->IsOnCrowd());
}

// ---- Turning ----

class TurningTest : public NavMeshAgentTest {
protected:
    // One write-back with the crowd agent's velocity forced to v.
    float TurnOnce(NavMeshAgent& agent, const Vector3f& v, float dt)
    {
        // The velocity is overwritten in the crowd's own agent and no crowd step follows, so
        // WritePose sees exactly v and the turn depends on nothing else.
        auto& crowdAgent = const_cast<Navigation::CrowdAgent&>(CrowdAgentOf(agent));
        crowdAgent.vel[0] = v.x;
        crowdAgent.vel[1] = v.y;
        crowdAgent.vel[2] = v.z;
        agent.WritePose(dt);
        return agent.GetHeading();
    }
};

TEST_F(TurningTest, HeadingFollowsTheVelocityWithinTheTurnRate)
{
    Load(TwoTileLevel());
    NavMeshAgent* agent = AddAgent("A", Vector3f(1, 0, 1));
    // A crawl does not turn; the first write takes the heading from the transform.
    EXPECT_EQ(TurnOnce(*agent, Vector3f(0.02f, 0, 0.02f), 0.1f), 0.0f);
    // An error of pi turns the positive way, limited by the angular speed.
    const float limit = 120.0f * 2 * kPi / 360.0f * 0.1f;
    // Heading 0 faces +z and the target is -z. At 120 degrees per second, 0.1 seconds allow 12
    // degrees, about 0.209 radians.
    EXPECT_FLOAT_EQ(TurnOnce(*agent, Vector3f(0, 0, -1), 0.1f), limit);
    // A large angular speed stops at the target: |diff| (speed + 1) dt caps the turn.
    agent->m_AngularSpeed = 1e6f;
    // With a velocity of length 1 and dt 0.5 the cap is |diff| * 2 * 0.5, the whole remaining
    // error: the heading can reach the target but not pass it.
    for (int i = 0; i < 50; ++i)
        TurnOnce(*agent, Vector3f(1, 0, 0), 0.5f);
    EXPECT_NEAR(agent->GetHeading(), kPi / 2, 1e-4f);
    EXPECT_LE(agent->GetHeading(), kPi / 2 + 1e-6f);
    // No angular speed, no turn.
    agent->m_AngularSpeed = 0;
    // Kept for the exact comparison below and for the expected rotation further down.
    const float heading = agent->GetHeading();
    EXPECT_EQ(TurnOnce(*agent, Vector3f(-1, 0, 0), 0.1f), heading);
    // The rotation written is the heading's turn about y.
    const Quaternionf q = agent->GetGameObject().GetTransform()->GetRotation();
    // A turn by h about y is the quaternion (0, sin(h/2), 0, cos(h/2)); for pi/2 both parts are
    // about 0.707.
    EXPECT_NEAR(q.y, std::sin(heading / 2), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(heading / 2), 1e-5f);
}

TEST_F(TurningTest, AnErrorOfMinusPiWrapsToPi)
{
    Load(TwoTileLevel());
    NavMeshAgent* agent = AddAgent("A", Vector3f(1, 0, 1));
    // Heading pi/2 (facing +x), target -pi/2: the error -pi turns positively.
    agent->m_AngularSpeed = 90.0f;
    // A crawl with dt 0 takes the heading from the transform and turns nothing, leaving a known
    // start.
    TurnOnce(*agent, Vector3f(0.02f, 0, 0.02f), 0.0f);
    // Raised only to bring the heading to pi/2 quickly, then set back so that the last turn is a
    // small one whose sign can be seen.
    agent->m_AngularSpeed = 1e6f;
    for (int i = 0; i < 50; ++i)
        TurnOnce(*agent, Vector3f(1, 0, 0), 0.5f);
    const float start = agent->GetHeading();
    ASSERT_NEAR(start, kPi / 2, 1e-4f);
    agent->m_AngularSpeed = 90.0f;
    // One turn at 90 degrees per second for 0.1 seconds is at most 9 degrees, so a heading above
    // the start means the positive way was taken.
    EXPECT_GT(TurnOnce(*agent, Vector3f(-1.0f, 0, 0), 0.1f), start);
}

// ---- Walking ----

TEST_F(NavMeshAgentTest, WalksAcrossTheTileBorderAndBrakesWithinTheStoppingDistance)
{
    NavMeshAgent* agent = Walker(0.5f);
    ASSERT_TRUE(agent->SetDestination(kAcross));
    // Reaching 900 would mean that the condition did not come true in time, hence the check below
    // before anything else is tested.
    const int frames = FramesUntil(900, [&] { return agent->HasArrived(); });
    ASSERT_LT(frames, 900);
    EXPECT_LT(Distance2D(CrowdPosition(*agent), kAcross), 0.5f);
    EXPECT_TRUE(CrowdAgentOf(*agent).braking);
    // Braking holds it short of the point.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_LT(Distance2D(CrowdPosition(*agent), kAcross), 0.5f);
    // The transform stands where the crowd agent does.
    EXPECT_LT(Distance2D(agent->GetGameObject().GetTransform()->GetPosition(), CrowdPosition(*agent)), 1e-4f);
}

TEST_F(NavMeshAgentTest, AStoppingDistanceOfZeroNeverArrives)
{
    NavMeshAgent* agent = Walker(0.0f);
    ASSERT_TRUE(agent->SetDestination(kAcross));
    // Checked on every frame, as an arrival reported briefly on the way would be missed by a test
    // at the end.
    for (int i = 0; i < 600; ++i) {
        Frame();
        ASSERT_FALSE(agent->HasArrived()) << i;
    }
    // The agent does get there, so the missing arrival is not due to its having stopped early.
    EXPECT_LT(Distance2D(CrowdPosition(*agent), kAcross), 0.3f);
}

TEST_F(NavMeshAgentTest, ABaseOffsetKeepsTheTransformAboveTheCrowdPosition)
{
    NavMeshAgent* agent = Walker(0.0f, 1.0f);
    ASSERT_TRUE(agent->SetDestination(kAcross));
    for (int i = 0; i < 30; ++i)
        Frame();
    const Vector3f at = agent->GetGameObject().GetTransform()->GetPosition();
    // Only the height differs: the offset is added to y, while x matches the crowd position.
    EXPECT_NEAR(at.y - CrowdPosition(*agent).y, 1.0f, 1e-5f);
    EXPECT_NEAR(at.x, CrowdPosition(*agent).x, 1e-5f);
}

TEST_F(NavMeshAgentTest, ScriptMovesTeleportAndTheAgentsOwnWritesDoNot)
{
    NavMeshAgent* agent = Walker(0.0f);
    ASSERT_TRUE(agent->SetDestination(kAcross));
    for (int i = 0; i < 20; ++i)
        Frame();
    // Its own write-back kept the crowd agent moving (a teleport stops it).
    const float* v = CrowdAgentOf(*agent).vel;
    // Squared speed over the ground, so the bound of 0.1 stands for about 0.32 units per second.
    EXPECT_GT(v[0] * v[0] + v[2] * v[2], 0.1f);
    // No frame runs between this and the checks: setting the position must move the crowd agent at
    // once.
    agent->GetGameObject().GetTransform()->SetPosition(Vector3f(3, 0, 3));
    EXPECT_LT(Distance2D(CrowdPosition(*agent), Vector3f(3, 0, 3)), 1e-4f);
    EXPECT_EQ(CrowdAgentOf(*agent).vel[0], 0.0f);
    // It plans again from there and gets across.
    EXPECT_LT(FramesUntil(900, [&] { return Distance2D(CrowdPosition(*agent), kAcross) < 0.3f; }), 900);
}

TEST_F(NavMeshAgentTest, ASecondDestinationOnTheSamePolygonAdjustsTheTarget)
{
    NavMeshAgent* agent = Walker(0.0f);
    ASSERT_TRUE(agent->SetDestination(kAcross));
    Frame();
    // The first path must be finished before the second destination, or the state below would not
    // tell an adjusted target from a new request.
    ASSERT_EQ(CrowdAgentOf(*agent).targetState, Navigation::CrowdTarget::Valid);
    const int64_t polygon = agent->GetTargetPolygon();
    // A shift of 0.2 in x stays on the target's polygon, so the corridor's end is moved and the
    // state remains Valid instead of going back to Requesting.
    const Vector3f nudged(kAcross.x + 0.2f, 0, kAcross.z);
    ASSERT_TRUE(agent->SetDestination(nudged));
    EXPECT_EQ(agent->GetTargetPolygon(), polygon);
    EXPECT_EQ(CrowdAgentOf(*agent).targetState, Navigation::CrowdTarget::Valid);
    EXPECT_NEAR(CrowdAgentOf(*agent).corridor.GetTarget()[0], nudged.x, 1e-4f);
    // A stale path is planned again.
    auto* mesh = RuntimeMesh();
    const Navigation::MeshTile* tile = mesh->GetTile(0);
    // The flags are written back unchanged; the call alone is enough to make the existing path
    // stale. The same kind of destination then leads to a new request.
    mesh->SetPolyFlags(mesh->GetPolyRefBase(tile), tile->polys[0].flags);
    ASSERT_TRUE(agent->SetDestination(kAcross));
    EXPECT_EQ(CrowdAgentOf(*agent).targetState, Navigation::CrowdTarget::Requesting);
}

TEST_F(NavMeshAgentTest, AutoRepathPlansAgainWhenATileOfThePathIsRemoved)
{
    for (bool repath : {true, false}) {
        SCOPED_TRACE(repath);
        // Loaded again for each pass, because the pass before removed a tile.
        Load(TwoTileLevel());
        NavMeshAgent* agent =
            AddAgent(Place("A", Vector3f(2, 0, 8)), [&](NavMeshAgent& a) { a.m_AutoRepath = repath; });
        ASSERT_TRUE(agent->SetDestination(kAcross));
        for (int i = 0; i < 10; ++i)
            Frame();
        Navigation::TileMesh* mesh = RuntimeMesh();
        // The path must end in the tile about to be removed, otherwise the removal would not have
        // to affect it.
        ASSERT_EQ(mesh->DecodeTile(CrowdAgentOf(*agent).corridor.GetLastPoly()), 1u);
        ASSERT_TRUE(Navigation::Succeeded(mesh->RemoveTile(mesh->GetTileRef(mesh->GetTile(1)), nullptr, nullptr)));
        Frame();
        Frame();
        const Navigation::CrowdAgent& crowdAgent = CrowdAgentOf(*agent);
        // Without repathing the path stays invalid. With it the agent gets a valid path again,
        // which can only end in tile 0, the one that is left.
        EXPECT_EQ(crowdAgent.pathValid, repath);
        if (repath)
            EXPECT_EQ(mesh->DecodeTile(crowdAgent.corridor.GetLastPoly()), 0u);
        // Enabled agents can join the crowd when a level loads, so this one is taken out before
        // the next pass.
        agent->SetEnabled(false);
    }
}

TEST_F(NavMeshAgentTest, TransfersRoundTripWithAlignmentAfterAutoRepath)
{
    NavMeshAgent* agent = CreateSceneObject<NavMeshAgent>(ClassIDs::NavMeshAgent);
    agent->Reset();
    // Differs from the reset value of 0.5, so finding 0.75 in the copy shows that it came from the
    // bytes.
    agent->m_Radius = 0.75f;
    agent->m_AutoRepath = false;
    agent->m_WalkableMask = 0x5;
    agent->m_ObstacleAvoidanceType = 2;
    const std::vector<uint8_t> bytes = WriteBytes(*agent);
    // Not reset like the first agent, so its height of 2.0 is also expected from the bytes read.
    NavMeshAgent* copy = CreateSceneObject<NavMeshAgent>(ClassIDs::NavMeshAgent);
    // The read must use up the whole buffer; a field skipped or read twice would change the count.
    EXPECT_EQ(ReadBytes(*copy, bytes), bytes.size());
    // Behaviour (12), six 4-byte fields, three bools and one byte of padding, four more.
    EXPECT_EQ(bytes.size(), 12u + 24u + 4u + 16u);
    // Writing the copy again compares every field and the padding at once, including fields not
    // checked by name.
    EXPECT_EQ(WriteBytes(*copy), bytes);
    EXPECT_EQ(copy->m_Radius, 0.75f);
    EXPECT_FALSE(copy->m_AutoRepath);
    EXPECT_EQ(copy->m_WalkableMask, 0x5u);
    EXPECT_EQ(copy->m_ObstacleAvoidanceType, 2);
    EXPECT_EQ(copy->m_Height, 2.0f);

    TypeTree tree;
    BuildTypeTree(*agent, tree, 0);
    const TypeTree* repathNode = FindTypeTreeChild(tree, "m_AutoRepath");
    ASSERT_NE(repathNode, nullptr);
    // The flag on this last of the three bools accounts for the byte of padding: 3 bytes become 4
    // and the next field is aligned.
    EXPECT_NE(repathNode->m_MetaFlag & kMetaAlignAfter, 0);
    // This field is stored without the m_ prefix that its member has, so the lookup has to use the
    // stored name.
    EXPECT_EQ(FindTypeTreeChild(tree, "avoidancePriority")->m_Type, "int");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_WalkableMask")->m_Type, "unsigned int");
}

}  // namespace navmesh_agent_tests
