/*
 * Exercises the scene's node list: how handles change on removal, how occlusion data splits nodes
 * into static and dynamic, and how culling sends visibility messages. The fixture builds a row of
 * box renderers and runs a cull over them, and the tests then compare handles, bounds and the
 * message log. Static nodes come before dynamic ones. A removal made during a cull leaves its node
 * in place until ApplyPendingRemovals runs.
 */
#include "Runtime/rendering/RendererScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/CullScene.h"
#include "tests/rendering/OcclusionRuntimeDouble.h"
#include "tests/rendering/RendererTestSupport.h"

namespace {

class RendererSceneTest : public ::testing::Test {
protected:
    void SetUp() override { StartRendererRuntime(); }
    RendererScene& Scene() { return *CurrentRendererScene(); }

    // Renderers at x = 0, 10, 20, ... in the scene.
    std::vector<RendererObject> MakeRow(int count, uint32_t scriptMask = 0)
    {
        std::vector<RendererObject> row;
        for (int i = 0; i < count; ++i) {
            row.push_back(MakeRendererObject(("R" + std::to_string(i)).c_str(), true, scriptMask));
            row.back().gameObject->GetTransform()->SetLocalPosition(Vector3f(10.0f * static_cast<float>(i), 0, 0));
        }
        // Positions were set after the renderers were created, so bounds are brought up to date
        // before a test reads centers such as 10 or 40.
        UpdateAllRenderers();
        return row;
    }

    // One camera's cull that sees everything.
    void CullEverything(CullResults& results)
    {
        // Six planes facing inward, 1000 units from the origin along each axis, enclose every row
        // built here.
        const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int i = 0; i < 6; ++i)
            results.parameters.cullingPlanes[i] = Plane(normals[i], 1000.0f);
        SetupSceneCullLists(results);
        // Removals between BeginCulling and EndCulling are deferred. This overload leaves them
        // pending so a test can inspect that state; the one without arguments applies them.
        Scene().BeginCulling();
        CullScene(results);
        Scene().EndCulling();
    }
    void CullEverything()
    {
        CullResults results;
        CullEverything(results);
        Scene().ApplyPendingRemovals();
    }

    static size_t Count(const std::string& message)
    {
        size_t count = 0;
        // Whole lines are compared, such as "R0 OnBecameVisible". SetUp empties the log, so counts
        // cover one test.
        for (const std::string& line : MessageLog())
            count += line == message ? 1 : 0;
        return count;
    }
};

TEST_F(RendererSceneTest, RemovingADynamicNodeMovesTheLastIntoItsSlot)
{
    std::vector<RendererObject> row = MakeRow(5);
    ASSERT_EQ(5, Scene().GetNodeCount());
    // Slot 3 is freed and the last node, row[4] in slot 4, fills it. Its handle becomes 3 and its
    // bounds, centered at x = 40, move along.
    row[3].renderer->SetEnabled(false);
    EXPECT_EQ(4, Scene().GetNodeCount());
    EXPECT_EQ(-1, row[3].renderer->GetSceneHandle());
    EXPECT_EQ(3, row[4].renderer->GetSceneHandle());
    EXPECT_EQ(row[4].renderer, Scene().GetNode(3).renderer);
    EXPECT_EQ(40.0f, Scene().GetBounds(3).m_Center.x);

    // A moved node that was waiting for new bounds still gets them.
    row[4].gameObject->GetTransform()->SetLocalPosition(Vector3f(0, 7, 0));
    // row[4] is now last, in slot 3, and moves on to slot 1 while its bounds are still out of
    // date. The dirty mark has to follow it, or the update would miss the new y of 7.
    row[1].renderer->SetEnabled(false);
    EXPECT_EQ(1, row[4].renderer->GetSceneHandle());
    Scene().UpdateDirtyBounds();
    EXPECT_EQ(7.0f, Scene().GetBounds(1).m_Center.y);
}

TEST_F(RendererSceneTest, HandlesOutsideTheNodesAreReported)
{
    MakeRow(2);
    // With two nodes the valid handles are 0 and 1, so these lie just outside both ends. -1 is
    // also what a removed renderer reports.
    for (int handle : {-1, 2}) {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, Scene().RemoveRenderer(handle));
        EXPECT_EQ(1u, ConsoleCapture::Count("Invalid SceneHandle")) << handle;
    }
    EXPECT_EQ(2, Scene().GetNodeCount());
}

TEST_F(RendererSceneTest, StaticNodesFollowTheOcclusionDataAndKeepTheirSlots)
{
    OcclusionRuntimeDouble runtime;
    ScopedOcclusionRuntime installed(runtime);
    std::vector<RendererObject> row = MakeRow(3);
    // Object 0 is renderer 1, object 1 renderer 0, object 2 refers past the
    // list and is skipped (its slot stays empty); renderer 2 stays dynamic.
    runtime.objectUserIndices = {1, 0, 9};
    runtime.portalCount = 3;
    Renderer* objects[2] = {row[0].renderer, row[1].renderer};
    Scene().UseOcclusionData(runtime.Data(), objects, 2);
    ASSERT_EQ(3, Scene().GetStaticCount());
    EXPECT_EQ(1, Scene().GetDynamicCount());
    EXPECT_EQ(0, row[1].renderer->GetSceneHandle());
    EXPECT_EQ(1, row[0].renderer->GetSceneHandle());
    // Three static slots, the empty one included, come first, so the first dynamic node has handle
    // 3.
    EXPECT_EQ(3, row[2].renderer->GetSceneHandle());
    EXPECT_EQ(nullptr, Scene().GetNode(2).renderer);
    EXPECT_EQ(10.0f, Scene().GetBounds(0).m_Center.x);
    EXPECT_EQ(1, runtime.queriesCreated);

    // Gates start closed; an index past the portals is reported.
    Scene().SetPortalOpen(2, true);
    // Portal 2 sets bit 2, 1 << 2 = 0x4; the other gates remain zero.
    EXPECT_EQ(0x4, runtime.AttachedGates()[0]);
    {
        ConsoleCapture console;
        Scene().SetPortalOpen(3, true);
        EXPECT_EQ(1u, ConsoleCapture::Count("Invalid portal index"));
    }

    // Unlike a dynamic removal, this empties slot 0 without moving another node into it, so the
    // count stays 4.
    row[1].renderer->SetEnabled(false);
    EXPECT_EQ(4, Scene().GetNodeCount());
    EXPECT_EQ(nullptr, Scene().GetNode(0).renderer);

    // Without the data every node is dynamic and the empty slots go.
    Scene().InvalidateOcclusionData();
    EXPECT_EQ(1, runtime.queriesDestroyed);
    EXPECT_EQ(0, Scene().GetStaticCount());
    // Of four slots, 0 and 2 are empty. The remaining nodes close up in order: row[0] goes from 1
    // to 0 and row[2] from 3 to 1.
    EXPECT_EQ(2, Scene().GetNodeCount());
    EXPECT_EQ(0, row[0].renderer->GetSceneHandle());
    EXPECT_EQ(1, row[2].renderer->GetSceneHandle());
    EXPECT_TRUE(Scene().IsRebuildNeeded());
}

TEST_F(RendererSceneTest, ARemovalDuringACullWaitsForTheEndOfThatCamera)
{
    std::vector<RendererObject> row = MakeRow(3);
    row[0].script->mask = 0x10;
    // The mask changed after the script was added, so the object must gather it again for the
    // node's flag to be set.
    row[0].gameObject->UpdateMessageMask();
    ASSERT_EQ(1, Scene().GetNode(0).needsWillRenderObject);
    // Renderer 0's script disables renderer 1 and destroys renderer 2.
    bool acted = false;
    row[0].script->onWillRenderObject = [&] {
        if (acted)
            return;
        // The second cull calls this again, when row[2].renderer is already freed, so the action
        // must run once.
        acted = true;
        row[1].renderer->SetEnabled(false);
        row[2].gameObject->RemoveComponentAtIndex(row[2].gameObject->GetComponentIndex(row[2].renderer));
        DestroyObjectAndFree(row[2].renderer);
    };
    CullResults results;
    CullEverything(results);
    EXPECT_EQ(1u, Count("R0 OnWillRenderObject"));
    EXPECT_EQ(3, Scene().GetNodeCount());
    EXPECT_EQ(2, Scene().GetPendingRemovalCount());
    for (int handle = 0; handle < 3; ++handle)
        EXPECT_EQ(handle == 0 ? 0 : 1, Scene().GetNode(handle).disabled) << handle;
    // The renderer loses its handle at once, although its node still occupies a slot.
    EXPECT_EQ(-1, row[1].renderer->GetSceneHandle());
    // Nodes disabled by the callback are left out of this same cull's results.
    ASSERT_EQ(1u, results.nodes.size());
    EXPECT_EQ(row[0].renderer, results.nodes[0].renderer);

    // A second cull before the removals are applied skips the nodes.
    CullResults again;
    CullEverything(again);
    EXPECT_EQ(1, again.visible[kDynamicRenderers].count);

    Scene().ApplyPendingRemovals();
    EXPECT_EQ(1, Scene().GetNodeCount());
    EXPECT_EQ(0, row[0].renderer->GetSceneHandle());
}

TEST_F(RendererSceneTest, BecameVisibleOncePerFrameAndInvisibleAFrameAfterTheLastSight)
{
    std::vector<RendererObject> row = MakeRow(1);
    Scene().AdvanceVisibility();  // frame 1
    CullEverything();
    CullEverything();  // a second camera
    EXPECT_EQ(1u, Count("R0 OnBecameVisible"));
    EXPECT_TRUE(row[0].renderer->IsVisible());

    // The last sight was in frame 1, so the message waits until frame 2 has passed without one.
    Scene().AdvanceVisibility();  // frame 2: no camera sees it
    EXPECT_EQ(0u, Count("R0 OnBecameInvisible"));
    Scene().AdvanceVisibility();  // frame 3
    EXPECT_EQ(1u, Count("R0 OnBecameInvisible"));
    EXPECT_FALSE(row[0].renderer->IsVisible());

    // Seen again: a new became-visible.
    CullEverything();
    // The log still holds the first message, so the total is two.
    EXPECT_EQ(2u, Count("R0 OnBecameVisible"));
}

}  // namespace
