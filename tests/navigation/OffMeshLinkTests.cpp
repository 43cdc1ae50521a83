// Off-mesh links: when a connection exists, following moved ends, baked
// connections, and agents crossing a connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "tests/navigation/NavigationSceneSupport.h"

namespace offmesh_link_tests {

using namespace navigation_test;

// GoogleTest builds a new fixture for each test, and with it the NavigationScene base, so each
// test starts with its own managers and settings.
class OffMeshLinkTest : public ::testing::Test, public NavigationScene {
protected:
    // The gap level baked for agents of radius 0.5 (the connections' radius).
    void LoadGap()
    {
        NavMeshBakeSettings bake;
        bake.agentRadius = 0.5f;
        Load(GapLevel(), bake);
    }
    // The configure step runs before the link wakes, so OnAwake already sees its values. With
    // active false the link's game object is placed inactive.
    template <class Configure>
    OffMeshLink* Link(Configure configure, bool active = true)
    {
        return AddLink(Place("Link", Vector3f(0, 0, 0), active), kStart, kEnd, configure);
    }
    OffMeshLink* Link() { return Link([](OffMeshLink&) {}); }
    static Transform* EndOf(OffMeshLink& link) { return link.m_End.Resolve(); }
    // Looked up by the link's present reference on each call, because a rebuild may give the link
    // another one.
    const Navigation::OffMeshConnection* Connection(const OffMeshLink& link) const
    {
        return RuntimeMesh()->GetOffMeshConnectionByRef(link.GetConnection());
    }

    static const Vector3f kStart;
    static const Vector3f kEnd;
};

// The start lies on the floor over x 0..8 and the end on the one over 10.5..19.2, so a connection
// between them bridges the gap.
const Vector3f OffMeshLinkTest::kStart(7.0f, 0.0f, 5.0f);
const Vector3f OffMeshLinkTest::kEnd(11.5f, 0.0f, 5.0f);

TEST_F(OffMeshLinkTest, LinksOnTheNotWalkableLayerOrSwitchedOffMakeNoConnection)
{
    LoadGap();
    OffMeshLink* plain = Link();
    OffMeshLink* notWalkable = Link([](OffMeshLink& l) { l.m_NavMeshLayer = 1; });
    OffMeshLink* off = Link([](OffMeshLink& l) { l.m_Activated = false; });
    // The negative cost -0.5 ends up as -1 in the connection, while the 3 of the next link is kept
    // as given.
    OffMeshLink* cheap = Link([](OffMeshLink& l) { l.m_CostOverride = -0.5f; });
    OffMeshLink* dear = Link([](OffMeshLink& l) { l.m_CostOverride = 3.0f; });
    // Connections are made in the manager's update, so the references can be checked only after a
    // frame.
    Frame();
    ASSERT_NE(plain->GetConnection(), 0u);
    EXPECT_EQ(notWalkable->GetConnection(), 0u);
    EXPECT_EQ(off->GetConnection(), 0u);
    ASSERT_NE(cheap->GetConnection(), 0u);
    EXPECT_EQ(Connection(*cheap)->costOverride, -1.0f);
    EXPECT_EQ(Connection(*dear)->costOverride, 3.0f);
    EXPECT_EQ(Connection(*plain)->userId, static_cast<uint32_t>(plain->GetInstanceID()));
    // The two links without a connection stay registered and are counted too.
    EXPECT_EQ(Manager().GetOffMeshLinkCount(), 5);
}

TEST_F(OffMeshLinkTest, AutoUpdatingLinksRebuildOnlyWhenAnEndMovesByTheRadius)
{
    LoadGap();
    OffMeshLink* link = Link([](OffMeshLink& l) { l.m_AutoUpdatePositions = true; });
    Frame();
    ASSERT_NE(link->GetConnection(), 0u);
    const float radius = Connection(*link)->radius;
    ASSERT_EQ(radius, 0.5f);
    const float endX = Connection(*link)->pos[3];
    Transform* end = EndOf(*link);
    // 0.9 of the radius is 0.45, just short of the limit, so the connection stays where it was.
    end->SetPosition(Vector3f(endX + radius * 0.9f, 0, 5));
    Frame();
    EXPECT_EQ(Connection(*link)->pos[3], endX);
    // The distance counts from the connected end and not from the last position: the end moves
    // just 0.05 further here, yet that makes the full 0.5 and triggers the rebuild. Taking y from
    // the connection keeps the distance purely along x.
    end->SetPosition(Vector3f(endX + radius, Connection(*link)->pos[4], 5));
    Frame();
    EXPECT_EQ(Connection(*link)->pos[3], endX + radius);
}

TEST_F(OffMeshLinkTest, InactiveLinksWaitAndDisabledOnesStillConnectAtTheNextUpdate)
{
    LoadGap();
    OffMeshLink* inactive = Link([](OffMeshLink&) {}, false);
    OffMeshLink* disabled = Link([](OffMeshLink& l) { l.SetEnabled(false); });
    // Although disabled before it woke, this link has a manager index. What holds the other one
    // back is its inactive game object.
    EXPECT_NE(disabled->GetManagerIndex(), -1);
    EXPECT_TRUE(disabled->NeedsUpdate());
    Frame();
    EXPECT_NE(disabled->GetConnection(), 0u);
    EXPECT_EQ(inactive->GetConnection(), 0u);
    EXPECT_TRUE(inactive->NeedsUpdate());
}

TEST_F(OffMeshLinkTest, ABakedLinkSwitchedOffIsOffFromAwake)
{
    NavMeshBakeSettings bake;
    NavMeshBakeLink baked;
    std::copy(&kStart.x, &kStart.x + 3, baked.start);
    std::copy(&kEnd.x, &kEnd.x + 3, baked.end);
    bake.links.push_back(baked);
    Load(GapLevel(), bake);
    Navigation::TileMesh* runtime = RuntimeMesh();
    const Navigation::MeshTile* tile = runtime->GetTile(0);
    ASSERT_EQ(tile->header->offMeshConCount, 1);
    // The tile's base reference has polygon index 0, so the index of its first off-mesh polygon
    // can be put in with OR.
    const uint32_t ref = runtime->GetPolyRefBase(tile) | uint32_t(tile->header->offMeshBase);
    OffMeshLink* link = Link([&](OffMeshLink& l) {
        l.m_DtPolyRef = ref;
        l.m_Activated = false;
    });
    // A link that names a baked polygon does not join the manager. Its state is set while it
    // wakes, so no frame has to run before the checks below.
    EXPECT_EQ(link->GetManagerIndex(), -1);
    const Navigation::Poly* poly = nullptr;
    ASSERT_TRUE(runtime->GetTileAndPolyByRef(ref, &tile, &poly));
    EXPECT_EQ(poly->flags, 0u);
    EXPECT_EQ(runtime->GetOffMeshConnectionByRef(ref)->userId, static_cast<uint32_t>(link->GetInstanceID()));
    // Disabling sets it to "m_Activated" again.
    link->m_Activated = true;
    // The polygon follows m_Activated and not the value passed here, so even disabling the link
    // gives it back the flag bit of its area.
    link->SetEnabled(false);
    EXPECT_EQ(poly->flags, 1u << poly->GetArea());
}

TEST_F(OffMeshLinkTest, AnAgentApproachesThenCrossesAtTwiceItsSpeed)
{
    LoadGap();
    OffMeshLink* link = Link();
    NavMeshAgent* agent = AddAgent("Jumper", Vector3f(2, 0, 5));
    Frame();
    ASSERT_NE(link->GetConnection(), 0u);
    ASSERT_TRUE(agent->SetDestination(Vector3f(16, 0, 5)));
    const float radius = CrowdAgentOf(*agent).params.radius;
    // FramesUntil returns the full count when the state never comes, so a result below 600 means
    // it was reached.
    ASSERT_LT(FramesUntil(600, [&] { return CrowdAgentOf(*agent).state == Navigation::kCrowdStateApproachOffMesh; }),
              600);
    EXPECT_LT(Distance2D(CrowdPosition(*agent), kStart), 2.25f * radius + 0.01f);
    EXPECT_EQ(agent->GetCurrentOffMeshConnection(), link->GetConnection());
    Frame();
    const Navigation::CrowdAgent& crossing = CrowdAgentOf(*agent);
    ASSERT_EQ(crossing.state, Navigation::kCrowdStateOffMesh);
    const float length = crossing.offMesh.length;
    // The approach is capped by the length: a radius of 0.5 and a length of 4.5 would give
    // min(1.125, 0.675) = 0.675.
    EXPECT_FLOAT_EQ(crossing.offMesh.approach, std::min(2.25f * radius, 0.15f * length));
    // At a speed of 3, for example, one frame covers 2 * 3 / 30 = 0.2.
    const float step = 2.0f * agent->m_Speed * kFrame;
    EXPECT_FLOAT_EQ(crossing.offMesh.progress, step);
    EXPECT_EQ(agent->GetRemainingDistance(), std::numeric_limits<float>::infinity());

    // Re-created in the same frame: the agent keeps crossing the new one.
    link->MarkForRecreation();
    Frame();
    EXPECT_EQ(CrowdAgentOf(*agent).state, Navigation::kCrowdStateOffMesh);
    EXPECT_NE(link->GetConnection(), 0u);
    EXPECT_EQ(agent->GetCurrentOffMeshConnection(), link->GetConnection());
    // Two steps of progress show that the crossing went on; a restart would stand at one step.
    EXPECT_FLOAT_EQ(CrowdAgentOf(*agent).offMesh.progress, 2 * step);

    // Across, it walks on to the destination.
    EXPECT_LT(FramesUntil(600, [&] { return Distance2D(CrowdPosition(*agent), Vector3f(16, 0, 5)) < 0.3f; }), 600);
    EXPECT_GT(CrowdPosition(*agent).x, 10.5f);
}

TEST_F(OffMeshLinkTest, TransfersRoundTripWithClassVersionTwo)
{
    LoadGap();
    OffMeshLink* link = Link([](OffMeshLink& l) {
        l.m_NavMeshLayer = 3;
        l.m_CostOverride = 1.5f;
        l.m_BiDirectional = false;
        l.m_AutoUpdatePositions = true;
    });
    const std::vector<uint8_t> bytes = WriteBytes(*link);
    auto* copy = CreateSceneObject<OffMeshLink>(ClassIDs::OffMeshLink);
    // Reading has to use up all the bytes, or the two transfers disagree about the layout.
    EXPECT_EQ(ReadBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->m_NavMeshLayer, 3u);
    EXPECT_EQ(copy->m_CostOverride, 1.5f);
    EXPECT_FALSE(copy->m_BiDirectional);
    EXPECT_TRUE(copy->m_Activated);
    EXPECT_TRUE(copy->m_AutoUpdatePositions);
    EXPECT_EQ(copy->m_End.GetInstanceID(), link->m_End.GetInstanceID());
    // Equal bytes also cover the stored fields that are not compared one by one.
    EXPECT_EQ(WriteBytes(*copy), bytes);

    TypeTree tree;
    BuildTypeTree(*link, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(FindTypeTreeChild(tree, "m_Start")->m_Type, "PPtr<Transform>");
    EXPECT_EQ(FindTypeTreeChild(tree, "m_DtPolyRef")->m_MetaFlag & 1, 1);
}

}  // namespace offmesh_link_tests
