/*
 * Checks how LOD groups fill the records of the shared LODGroupManager and how those records turn
 * into level masks and fades for a camera. MakeGroup builds a group, gives it levels and wakes it,
 * after which it holds an index into the manager's records; Evaluate runs the manager over the
 * records and picks out one result. Record 0 belongs to no group, so registered groups count from
 * 1, and a new manager for each test lets the tests write these indices as plain numbers. Further
 * tests follow the index into the scene's nodes, scale and move a group, and write its fields out
 * and read them back.
 */
#include "Runtime/rendering/LODGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/LODGroupManager.h"
#include "tests/rendering/RendererTestSupport.h"

namespace {

class LODGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartRendererRuntime();
        // Releasing first drops a manager that is still there, along with its records. The tests
        // need to start with record 0 alone, since the first group they make must get index 1.
        ReleaseLODGroupManager();
        CreateLODGroupManager();
    }
    void TearDown() override { ReleaseLODGroupManager(); }

    // Dereferences the pointer unchecked, so it works only between SetUp and TearDown.
    LODGroupManager& Manager() { return *GetLODGroupManagerPtr(); }

    // A group on its own game object with levels of the given heights; each
    // level lists the renderers given for it.
    LODGroup* MakeGroup(const char* name, std::vector<float> heights, std::vector<std::vector<Renderer*>> renderers = {},
                        float transition = 0.0f)
    {
        GameObject* gameObject = MakeGameObject(name, false, true);
        gameObject->GetTransform()->Reset();
        auto* group = CreateSceneObject<LODGroup>(ClassIDs::LODGroup);
        group->Reset();
        std::vector<LOD> lods;
        for (size_t i = 0; i < heights.size(); ++i) {
            LOD lod{heights[i], {}};
            // Levels past the end of `renderers` stay empty and lists past the last height are
            // ignored, so a test may pass heights alone.
            if (i < renderers.size())
                for (Renderer* renderer : renderers[i])
                    lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
            lods.push_back(lod);
        }
        // Levels and transition height go in before the component joins its game object and wakes,
        // so the record is filled from them at registration. A setter called later need not reach
        // the record, as the size change in ScaleChangesRefillTheRecord shows.
        group->SetLODs(lods);
        group->SetScreenRelativeTransitionHeight(transition);
        gameObject->AddComponentInternal(group);
        group->OnAwake(0);
        return group;
    }

    // The mask and fade of record `index` for a camera at distance z from
    // the origin along z.
    std::pair<int, float> Evaluate(int index, float z, bool orthographic = false, float size = 5.0f)
    {
        LODCameraParameters camera;
        camera.position = Vector3f(0.0f, 0.0f, z);
        camera.fieldOfView = 60.0f;
        camera.orthographic = orthographic;
        camera.orthographicSize = size;
        // CalculateLODMasks gets bare pointers, so both arrays need one entry per record, record 0
        // included. The count is read on each call because groups come and go within a test.
        // `index` must be below it; nothing here checks that.
        std::vector<uint8_t> masks(static_cast<size_t>(Manager().GetRecordCount()));
        std::vector<float> fades(masks.size());
        Manager().CalculateLODMasks(camera, masks.data(), fades.data());
        EXPECT_EQ(0, masks[0]);
        return {masks[static_cast<size_t>(index)], fades[static_cast<size_t>(index)]};
    }
};

TEST_F(LODGroupTest, MasksFollowDistanceBiasAndMaximumLevel)
{
    LODGroup* group = MakeGroup("Group", {0.6f, 0.3f, 0.1f});
    ASSERT_EQ(1, group->GetManagerIndex());
    struct Case {
        float bias;
        int maximumLevel;
        float distance;
        int mask;
    };
    // With size 1 and a 60 degree view, a level holds while distance × 2 × tan 30° (1.155 ×
    // distance) is below 1 / height, so the limits are 1.67, 3.33 and 10. Distance 5 gives 5.77,
    // which is level 2 and mask 1 << 2 = 4; distance 10 gives 11.5, past the last limit, so the
    // mask is 0.
    const Case cases[] = {
        {1, 0, 1, 1}, {1, 0, 2, 2}, {1, 0, 5, 4}, {1, 0, 10, 0},
        // Bias 2 doubles the switching distances.
        {2, 0, 2, 1}, {2, 0, 10, 4},
        // Level 0 is out of reach.
        {1, 1, 1, 2}, {1, 1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bias " << c.bias << " max " << c.maximumLevel << " at " << c.distance);
        Manager().SetLODBias(c.bias);
        Manager().SetMaximumLODLevel(c.maximumLevel);
        const auto [mask, fade] = Evaluate(1, c.distance);
        EXPECT_EQ(c.mask, mask);
        // Without a transition height there is no partial fade: 1 for a group that shows a level,
        // 0 for one that shows none.
        EXPECT_EQ(c.mask == 0 ? 0.0f : 1.0f, fade);
    }
    // The last case leaves the maximum level at 1, under which the orthographic check for level 0
    // below could not give mask 1.
    Manager().SetLODBias(1);
    Manager().SetMaximumLODLevel(0);
    // A cull's parameters fill its results, one entry per record.
    CullResults results;
    results.parameters.lodPosition = Vector3f(0, 0, 2);
    results.parameters.fieldOfView = 60.0f;
    Manager().CalculateLODMasks(results.parameters, results);
    ASSERT_EQ(2u, results.lodMasks.size());
    EXPECT_EQ(2, results.lodMasks[1]);
    EXPECT_EQ(1.0f, results.lodFades[1]);
    // Orthographic: only the view size counts (2 × 0.5 = 1 < 1 / 0.6).
    EXPECT_EQ(1, Evaluate(1, 1000.0f, true, 0.5f).first);
    // 2 × 6 = 12 is past the last limit of 10, so nothing shows even with the camera at distance
    // 0.
    EXPECT_EQ(0, Evaluate(1, 0.0f, true, 6.0f).first);
}

TEST_F(LODGroupTest, TransitionHeightGivesACrossFadeBandBelowTheFirstLevel)
{
    MakeGroup("Fading", {0.6f, 0.3f, 0.1f}, {}, 0.1f);
    // The width is measured in the same units as the level limits: 1 / (0.6 − 0.1) = 2, less the
    // first limit 1 / 0.6 = 1.667, gives 0.333. The band ends at that limit, so it runs from 1.333
    // to 1.667.
    EXPECT_NEAR(1.0f / 0.5f - 1.0f / 0.6f, Manager().GetRecord(1).fadeDistance, 1e-5f);
    EXPECT_NEAR(0.3333f, Manager().GetRecord(1).fadeDistance, 1e-4f);
    // Screen height 0.866 / 1.4 = 0.619: inside the band, levels 0 and 1.
    const auto [mask, fade] = Evaluate(1, 1.4f);
    EXPECT_EQ(3, mask);
    // What is left before level 0's limit: 1.667 − 1.4 × 1.155 = 0.05. Divided by the width 0.333
    // this gives a fade of about 0.15, so the fade falls towards 0 as the camera nears the limit.
    const float margin = 1.0f / 0.6f - 1.4f * 2.0f * std::tan(3.1415927f / 6.0f);
    EXPECT_NEAR(margin / Manager().GetRecord(1).fadeDistance, fade, 1e-4f);
    EXPECT_GT(fade, 0.0f);
    EXPECT_LT(fade, 1.0f);
    // Distance 1 gives 1.155, which is 0.51 before the limit and so outside the band: level 0
    // alone, at full fade.
    EXPECT_EQ(std::make_pair(1, 1.0f), Evaluate(1, 1.0f));

    // A transition at or above the first level leaves no band: no fade,
    // never a negative or infinite width.
    for (float transition : {0.6f, 0.9f}) {
        MakeGroup("Wide", {0.6f, 0.3f}, {}, transition);
        // Groups add up within a test, so the newest record is the last one. It is fetched again
        // on each turn and not held across MakeGroup, which adds a record.
        const LODGroupRecord& record = Manager().GetRecord(Manager().GetRecordCount() - 1);
        EXPECT_EQ(0.0f, record.fadeDistance) << transition;
        EXPECT_EQ(1, Evaluate(Manager().GetRecordCount() - 1, 1.0f).first);
    }
}

TEST_F(LODGroupTest, RenderersJoinOneGroupAndNodesFollowItsIndex)
{
    RendererObject near = MakeRendererObject("Near");
    RendererObject far = MakeRendererObject("Far");
    RendererObject other = MakeRendererObject("Other");
    UpdateAllRenderers();
    RendererScene& scene = *CurrentRendererScene();

    LODGroup* first = MakeGroup("First", {0.5f});
    LODGroup* middle = MakeGroup("Middle", {0.6f, 0.3f}, {{near.renderer, far.renderer}, {far.renderer}});
    ConsoleCapture console;
    // Near already belongs to Middle, so this claim is refused with a message; the capture has to
    // exist before the group is made.
    LODGroup* last = MakeGroup("Last", {0.5f}, {{other.renderer, near.renderer}});
    EXPECT_NE(std::string::npos,
              console.Text().find("Renderer 'Near' is registered with more than one LODGroup ('Last' and 'Middle')."));
    EXPECT_EQ(middle, near.renderer->GetLODGroup());
    EXPECT_EQ(2, scene.GetNode(near.renderer->GetSceneHandle()).lodGroupIndex);
    EXPECT_EQ(1, scene.GetNode(near.renderer->GetSceneHandle()).lodMask);
    // Listed on two levels: both bits.
    EXPECT_EQ(3, scene.GetNode(far.renderer->GetSceneHandle()).lodMask);
    EXPECT_EQ(3, scene.GetNode(other.renderer->GetSceneHandle()).lodGroupIndex);

    // Removing the middle group moves the last record into its slot.
    middle->Unregister();
    EXPECT_EQ(-1, middle->GetManagerIndex());
    // Records 0 to 3 become 0 to 2. Last goes from 3 to 2, and its own index, the record's group
    // and the scene nodes must all change with it; a node still holding 3 would point past the
    // end.
    EXPECT_EQ(3, Manager().GetRecordCount());
    EXPECT_EQ(2, last->GetManagerIndex());
    EXPECT_EQ(last, Manager().GetRecord(2).group);
    EXPECT_EQ(2, scene.GetNode(other.renderer->GetSceneHandle()).lodGroupIndex);
    // Last lists this renderer too, but it is not handed over: it ends up without a group and with
    // mask 0.
    EXPECT_EQ(nullptr, near.renderer->GetLODGroup());
    EXPECT_EQ(0, scene.GetNode(near.renderer->GetSceneHandle()).lodMask);
    EXPECT_EQ(1, first->GetManagerIndex());

    // A disabled group keeps no record: its renderers sit at index 0.
    last->Unregister();
    // Disabled between Unregister and Register, so that registration already finds the group
    // disabled.
    last->SetEnabled(false);
    last->Register();
    EXPECT_EQ(0, last->GetManagerIndex());
    EXPECT_EQ(2, Manager().GetRecordCount());
    EXPECT_EQ(0, scene.GetNode(other.renderer->GetSceneHandle()).lodGroupIndex);
    // The level bit stays although the index is 0, unlike a renderer without a group, whose mask
    // is 0.
    EXPECT_EQ(1, scene.GetNode(other.renderer->GetSceneHandle()).lodMask);

    // A renderer refreshed in the scene asks its group again.
    int index = -1, mask = 0;
    // First does not list this renderer, so the mask is 0. Last still answers for its own renderer
    // from its levels, disabled or not.
    first->QueryRenderer(*far.renderer, index, mask);
    EXPECT_EQ(0, mask);
    last->QueryRenderer(*other.renderer, index, mask);
    EXPECT_EQ(0, index);
    EXPECT_EQ(1, mask);
}

TEST_F(LODGroupTest, ScaleChangesRefillTheRecord)
{
    LODGroup* group = MakeGroup("Scaled", {0.5f});
    group->SetLocalReferencePoint(Vector3f(0, 0, 1));
    Transform& transform = *group->GetGameObject().GetTransform();
    // The transform's message reaches the group: a scale refills the record
    // with the largest absolute scale.
    transform.SetLocalScale(Vector3f(1, -3, 2));
    // The reference point (0, 0, 1) takes the z scale 2, while the size takes the largest absolute
    // scale 3: 1 × 3 / 0.5 = 6, and 6 squared is 36.
    EXPECT_EQ(Vector3f(0, 0, 2), Manager().GetRecord(1).worldReferencePoint);
    EXPECT_FLOAT_EQ(6.0f, Manager().GetRecord(1).distances[0]);
    EXPECT_FLOAT_EQ(36.0f, Manager().GetRecord(1).maxDistanceSqr);
    // A move without scaling replaces only the reference point.
    group->SetSize(2.0f);
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(Vector3f(1, 0, 2), Manager().GetRecord(1).worldReferencePoint);
    // A refill would have used the new size and given 2 × 3 / 0.5 = 12, so 6 shows that neither
    // SetSize nor the move recomputed the distances.
    EXPECT_FLOAT_EQ(6.0f, Manager().GetRecord(1).distances[0]);
}

TEST_F(LODGroupTest, FieldsSurviveAWriteAndReadAndDeclareTheirTypes)
{
    RendererObject made = MakeRendererObject("Level");
    LODGroup* source = MakeGroup("Saved", {0.5f, 0.2f}, {{made.renderer}});
    source->SetLocalReferencePoint(Vector3f(1, 2, 3));
    source->SetSize(4.0f);
    source->SetScreenRelativeTransitionHeight(0.05f);
    source->SetEnabled(false);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Writing, reading and the type tree below share one flag; with it the tree holds exactly the
    // five fields named there.
    WriteObjectToBytes(*source, bytes, kSkipHierarchyLinks);
    auto* copy = CreateSceneObject<LODGroup>(ClassIDs::LODGroup);
    ReadObjectFromBytes(*copy, bytes, kSkipHierarchyLinks);
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetLocalReferencePoint());
    EXPECT_EQ(4.0f, copy->GetSize());
    EXPECT_EQ(0.05f, copy->GetScreenRelativeTransitionHeight());
    EXPECT_FALSE(copy->GetEnabled());
    ASSERT_EQ(2, copy->GetLODCount());
    EXPECT_EQ(0.2f, copy->GetLOD(1).screenRelativeHeight);
    ASSERT_EQ(1u, copy->GetLOD(0).renderers.size());
    EXPECT_EQ(made.renderer->GetInstanceID(), copy->GetLOD(0).renderers[0].renderer.GetInstanceID());

    TypeTree tree;
    BuildTypeTree(*source, tree, kSkipHierarchyLinks);
    const char* const names[] = {"m_LocalReferencePoint", "m_Size", "m_ScreenRelativeTransitionHeight", "m_LODs",
                                 "m_Enabled"};
    // Must stop the test on a mismatch, because the loop below advances `child` without checking
    // for the end.
    ASSERT_EQ(std::size(names), tree.m_Children.size());
    auto child = tree.m_Children.begin();
    for (const char* name : names) {
        EXPECT_STREQ(name, child->m_Name.c_str());
        ++child;
    }
    EXPECT_STREQ("Vector3f", tree.m_Children.front().m_Type.c_str());
    EXPECT_EQ(0x200000, tree.m_Children.front().m_MetaFlag & 0x200000);
    // m_LODs: vector / Array / data "LOD" / renderers / Array / data "LODRenderer" / renderer.
    const TypeTree& lod = std::next(tree.m_Children.begin(), 3)->m_Children.front().m_Children.back();
    EXPECT_STREQ("LOD", lod.m_Type.c_str());
    const TypeTree& entry = lod.m_Children.back().m_Children.front().m_Children.back();
    EXPECT_STREQ("LODRenderer", entry.m_Type.c_str());
    EXPECT_STREQ("PPtr<Renderer>", entry.m_Children.front().m_Type.c_str());

    // More than eight levels are cut to eight.
    copy->SetLODs(std::vector<LOD>(10, LOD{0.1f, {}}));
    // A mask is a uint8_t with one bit per level, so level 7 (bit value 128) is the last that
    // fits.
    copy->CheckConsistency();
    EXPECT_EQ(8, copy->GetLODCount());
    DestroyObjectAndFree(copy);
}

}  // namespace
