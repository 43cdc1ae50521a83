/*
 * Checks which nodes survive scene culling: by frustum planes, layer mask, LOD mask and layer
 * distance, and by occlusion queries answered by a test double. The fixture collects nodes and
 * boxes per renderer list, and its Prepare hands their addresses to CullResults before a cull
 * fills lists of visible indices. The index lists refer to positions in the order of the Add
 * calls. The occlusion tests script the double's answers, then check both the resulting lists and
 * what the double was asked. A failed query or shadow culler has to fall back to plane tests.
 */
#include "Runtime/rendering/CullScene.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/rendering/CullResults.h"
#include "tests/rendering/OcclusionRuntimeDouble.h"

namespace {

// A drawable with fixed bounds and nothing else.
class FixedRenderer : public BaseRenderer {
public:
    FixedRenderer() : BaseRenderer(kRendererIntermediate) {}
    void Draw(int, const ChannelAssigns&) override {}
    void RefreshTransformInfo() override {}
    // The tests set layers on the SceneNode. This stays 0 even for nodes on layer 8, which are
    // still dropped by the mask, so the cull goes by the node's layer.
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(); }
};

// Hand-made renderer lists: one node per box, all on layer 0, and a camera
// at the origin looking down -z whose six planes hold the box |x|, |y| <= 100,
// -1000 <= z <= 0.
class CullSceneTest : public ::testing::Test {
protected:
    // All nodes point to this one object, so it has to live as long as they do. It is a fixture
    // member for that reason.
    FixedRenderer renderer;
    // Runs parallel to bounds: entry i of a list in one array belongs to entry i of the same list
    // in the other. Add keeps them in step.
    std::vector<SceneNode> nodes[kRendererListCount];
    std::vector<AABB> bounds[kRendererListCount];
    CullResults results;

    void SetUp() override
    {
        SceneCullingParameters& p = results.parameters;
        // Normals point inward, and a point is inside while dot(normal, point) + distance is not
        // negative. For the last plane z = -1000 gives -1000 + 1000 = 0, the far limit.
        p.cullingPlanes[0] = Plane({1, 0, 0}, 100);
        p.cullingPlanes[1] = Plane({-1, 0, 0}, 100);
        p.cullingPlanes[2] = Plane({0, 1, 0}, 100);
        p.cullingPlanes[3] = Plane({0, -1, 0}, 100);
        p.cullingPlanes[4] = Plane({0, 0, -1}, 0);
        p.cullingPlanes[5] = Plane({0, 0, 1}, 1000);
        p.cullingPlaneCount = 6;
    }

    // The returned reference points into a vector, and the next Add to the same list may move it.
    // Callers change the node in the same statement.
    SceneNode& Add(int list, const Vector3f& center, int layer = 0)
    {
        SceneNode node;
        node.renderer = &renderer;
        node.layer = layer;
        nodes[list].push_back(node);
        bounds[list].push_back(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
        return nodes[list].back();
    }

    void Prepare()
    {
        // Stores raw pointers to the vectors' data, so it has to run after the last Add. A later
        // one could reallocate and leave the results with stale addresses.
        for (int list = 0; list < kRendererListCount; ++list)
            results.renderers[list] = {nodes[list].data(), bounds[list].data(), static_cast<int>(nodes[list].size())};
        results.Prepare();
    }

    std::vector<int> Visible(int list) const
    {
        // Only the first count entries are results; the index array can be longer.
        const VisibleIndexList& visible = results.visible[list];
        return std::vector<int>(visible.indices.begin(), visible.indices.begin() + visible.count);
    }
};

TEST_F(CullSceneTest, PlanesLayerMaskLODAndPendingRemovals)
{
    Add(kDynamicRenderers, {0, 0, -10});               // 0: kept
    Add(kDynamicRenderers, {0, 0, 10});                // 1: behind the camera
    Add(kDynamicRenderers, {0, 0, -20}, 8);            // 2: layer 8, outside the mask
    Add(kDynamicRenderers, {0, 0, -30}).lodMask = 2;   // 3: LOD 2 in a group showing 1
    Add(kDynamicRenderers, {0, 0, -40}).lodMask = 0;   // 4: outside LOD groups
    Add(kDynamicRenderers, {0, 0, -50}).disabled = 1;  // 5: removal pending
    Add(kDynamicRenderers, {0, 0, -60}).lodMask = 3;   // 6: shares bit 1
    Add(kStaticRenderers, {0, 0, -5});
    Add(kTerrainRenderers, {0, 0, -5}).renderer = nullptr;  // an empty slot
    // Admits layers 0 to 7, which drops the node on layer 8.
    results.parameters.cullingMask = 0xFF;
    // One LOD group, currently showing bit 1. A node mask of 2 shares no bit with it and is
    // dropped, 3 & 1 = 1 is kept, and 0 skips the test.
    results.lodMasks.assign(1, 1);
    Prepare();
    CullRendererLists(results, results.visible);
    EXPECT_EQ((std::vector<int>{0, 4, 6}), Visible(kDynamicRenderers));
    EXPECT_EQ((std::vector<int>{0}), Visible(kStaticRenderers));
    EXPECT_TRUE(Visible(kTerrainRenderers).empty());
}

TEST_F(CullSceneTest, LayerCullDistances)
{
    struct Case {
        int mode;
        float distance;
        float nodeDistance;
        bool kept;
    };
    // The spherical mode measures to the centre of the box. At 50.1 the box reaches in to 49.6,
    // closer than the limit of 50, yet it is dropped. A distance of 0 means no limit, and without
    // a mode the distance of 1 is ignored.
    const Case cases[] = {
        {kLayerCullSpherical, 50.0f, 49.9f, true},
        {kLayerCullSpherical, 50.0f, 50.1f, false},
        {kLayerCullSpherical, 0.0f, 900.0f, true},
        // Planar: the far plane's normal with the layer's distance term.
        {kLayerCullPlanar, 50.0f, 49.0f, true},
        {kLayerCullPlanar, 50.0f, 51.0f, false},
        {kLayerCullNone, 1.0f, 900.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.nodeDistance);
        // A fresh record per row keeps one row's distance from affecting the next; only the planes
        // are taken from the fixture.
        CullResults record;
        record.parameters = results.parameters;
        record.parameters.layerCullMode = c.mode;
        record.parameters.layerCullDistances[3] = c.distance;
        SceneNode node;
        node.renderer = &renderer;
        node.layer = 3;
        const AABB box(Vector3f(0, 0, -c.nodeDistance), Vector3f(0.5f, 0.5f, 0.5f));
        // A box without extent, used for the planar rows, so that 49 and 51 are compared with 50
        // directly and the box size plays no part.
        const AABB centre(Vector3f(0, 0, -c.nodeDistance), Vector3f(0, 0, 0));
        EXPECT_EQ(c.kept, IsNodeVisible(node, c.mode == kLayerCullPlanar ? centre : box, record));
    }
}

TEST_F(CullSceneTest, AFailingOcclusionQueryFallsBackToPlanesForThatCull)
{
    OcclusionRuntimeDouble runtime;
    ScopedOcclusionRuntime installed(runtime);
    runtime.objectUserIndices = {0, 1};
    // Makes the query fail when it is run, not when it is set up, so occlusion is still switched
    // on when the cull starts.
    runtime.portalResult = occlusion::kResultFailure;
    Add(kStaticRenderers, {0, 0, -10});
    Add(kStaticRenderers, {0, 0, 10});
    Add(kDynamicRenderers, {0, 0, -10});
    results.useOcclusion = results.useShadowCasterOcclusion = true;
    results.occlusionData = runtime.Data();
    int queryBlock = 0;
    // Gives the field a non-null address. No Query object lies behind it, so it may be passed on
    // but not dereferenced.
    results.occlusionQuery = reinterpret_cast<occlusion::Query*>(&queryBlock);
    Prepare();
    // Confirms that Prepare left occlusion on. Otherwise the flag being false after the cull would
    // prove nothing about the failed query.
    ASSERT_TRUE(results.useOcclusion);
    CullScene(results);
    // The query is tried once and not repeated; the flags are then cleared so that later steps of
    // this cull use the planes too.
    EXPECT_EQ(1, runtime.portalQueries);
    EXPECT_FALSE(results.useOcclusion);
    EXPECT_FALSE(results.useShadowCasterOcclusion);
    EXPECT_EQ((std::vector<int>{0}), Visible(kStaticRenderers));
    EXPECT_EQ((std::vector<int>{0}), Visible(kDynamicRenderers));
    // One static and one dynamic node are in front of the camera; the static one at z = 10 is
    // dropped by the planes.
    EXPECT_EQ(2u, results.nodes.size());
    EXPECT_TRUE(results.culled);
}

TEST_F(CullSceneTest, OcclusionCullingKeepsTheStaticObjectsThatPassTheNodeTest)
{
    OcclusionRuntimeDouble runtime;
    ScopedOcclusionRuntime installed(runtime);
    runtime.objectUserIndices = {0, 1, 2, 3};
    // Object 1 is hidden. Of the three reported, 2 then fails the layer mask, which leaves 0 and
    // 3.
    runtime.visibleObjects = {0, 2, 3};
    // Boxes beyond z = -100 are hidden behind the occluders.
    runtime.boxVisible = [](const Vector3f& min, const Vector3f&) { return min.z > -100.0f; };
    Add(kStaticRenderers, {0, 0, -10});
    Add(kStaticRenderers, {0, 0, -10});
    Add(kStaticRenderers, {0, 0, -10}, 8);  // reported visible, but outside the mask
    Add(kStaticRenderers, {0, 0, -10});
    Add(kDynamicRenderers, {0, 0, -10});
    // Its box starts at z = -200.5, beyond the limit of -100 above, so it is hidden although it
    // lies inside all the planes.
    Add(kDynamicRenderers, {0, 0, -200});
    results.parameters.cullingMask = 0xFF;
    results.parameters.cullingPlaneCount = 7;
    // Holds for y >= -5, which every box here meets, so the plane changes no result and only tests
    // that it is passed on.
    results.parameters.cullingPlanes[6] = Plane({0, 1, 0}, 5);
    results.useOcclusion = true;
    results.occlusionData = runtime.Data();
    int queryBlock = 0;
    results.occlusionQuery = reinterpret_cast<occlusion::Query*>(&queryBlock);
    Prepare();
    CullRendererListsWithOcclusion(results, results.visible);
    EXPECT_EQ((std::vector<int>{0, 3}), Visible(kStaticRenderers));
    EXPECT_EQ((std::vector<int>{0}), Visible(kDynamicRenderers));
    // The visibility's list ends at the static objects kept.
    EXPECT_EQ(2, results.occlusionVisibility->staticObjects.count);
    // The seventh plane reaches the occlusion frustum as an extra plane.
    EXPECT_EQ(1, runtime.lastFrustum.extraPlaneCount);
    EXPECT_EQ(5.0f, runtime.lastFrustum.extraPlanes[0].distance);
}

TEST_F(CullSceneTest, ShadowCasterIndicesAreDistributedOverTheListsByTheirCapacities)
{
    OcclusionRuntimeDouble runtime;
    ScopedOcclusionRuntime installed(runtime);
    runtime.objectUserIndices = {0, 1};
    Add(kStaticRenderers, {0, 0, -10});
    Add(kStaticRenderers, {0, 0, -20});
    for (int i = 0; i < 3; ++i)
        Add(kDynamicRenderers, {0, 0, -10.0f * static_cast<float>(i + 1)});
    Add(kSceneIntermediateRenderers, {0, 0, -10});
    Add(kSceneIntermediateRenderers, {0, 0, -10});
    results.useOcclusion = results.useShadowCasterOcclusion = true;
    results.occlusionData = runtime.Data();
    int queryBlock = 0;
    results.occlusionQuery = reinterpret_cast<occlusion::Query*>(&queryBlock);
    Prepare();
    runtime.visibleObjects = {1};
    // Runs before the caster cull because that one takes the camera's visible dynamic nodes as
    // input.
    CullRendererListsWithOcclusion(results, results.visible);
    ASSERT_EQ(3, results.visible[kDynamicRenderers].count);

    // 3 is list 1's capacity: list 2 at 0; 5 lies past every list.
    runtime.staticCasters = {0};
    // Dynamic casters share one numbering across the non-static lists. Index 1 falls among the
    // three dynamic nodes, 4 becomes 4 - 3 = 1 in the next list, and 5 is dropped because 3 + 2
    // boxes end at index 4.
    runtime.dynamicCasters = {1, 3, 4, 5};
    VisibleIndexList casters[kRendererListCount];
    CullShadowCastersWithOcclusion(results, casters);
    EXPECT_EQ(1, casters[kStaticRenderers].count);
    ASSERT_EQ(1, casters[kDynamicRenderers].count);
    EXPECT_EQ(1, casters[kDynamicRenderers].indices[0]);
    ASSERT_EQ(2, casters[kSceneIntermediateRenderers].count);
    EXPECT_EQ(0, casters[kSceneIntermediateRenderers].indices[0]);
    EXPECT_EQ(1, casters[kSceneIntermediateRenderers].indices[1]);
    EXPECT_EQ(5, runtime.cullerBoxCount);
    // The camera's dynamic boxes numbered across its lists: 0..2, then 3 and 4.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), runtime.cullerCameraVisible);

    // A culler that fails leaves the casters to the planes.
    runtime.cullerStatus = occlusion::kResultFailure;
    // Emptied so that the counts below cannot come from the earlier answer. The static answer
    // still names one object, but two are expected, so that list has to come from the planes as
    // well.
    runtime.dynamicCasters = {};
    VisibleIndexList byPlanes[kRendererListCount];
    CullShadowCastersWithOcclusion(results, byPlanes);
    EXPECT_EQ(2, byPlanes[kStaticRenderers].count);
    EXPECT_EQ(3, byPlanes[kDynamicRenderers].count);
}

}  // namespace
