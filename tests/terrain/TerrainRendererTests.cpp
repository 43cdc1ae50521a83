/*
 * Runs terrain renderers over small heightmaps and checks which patches are drawn, how they meet
 * coarser neighbours and when their vertex buffers are filled, reused and deleted. A frame runs in
 * a fixed order: UpdateLOD sets the patch states, EnforceNeighbourLevels splits patches too coarse
 * for a finer neighbour, Render puts records into the camera's list, and drawing those records
 * takes buffers and fills them. Submit covers the first three steps and DrawAndClear the last, so
 * tests can inspect or change state in between. A counting device stays current for the length of
 * a test and turns buffer traffic into plain numbers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/terrain/QuadTreeNodeRenderer.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/terrain/TerrainRenderer.h"
#include "tests/devices/StubVBO.h"
#include "tests/terrain/TerrainFixture.h"
#include "tests/terrain/TerrainShaderTexts.h"

namespace TerrainRendererTests {

// Counts the fills and draws the patches make of it.
class CountingVBO final : public StubVBO {
public:
    int vertexFills = 0, indexFills = 0, draws = 0;
    unsigned lastIndexCount = 0;
    void UpdateVertexData(const VertexBufferData&) override { ++vertexFills; }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        ++indexFills;
        // Kept so that a fill with coarser edges can be compared with a full one; it holds the
        // size of the latest fill, not a sum.
        lastIndexCount = data.count;
    }
    void DrawVBO(ChannelAssigns&, uint32_t, uint32_t, GfxPrimitiveType, uint32_t, uint32_t) override { ++draws; }
};

// Hands out CountingVBO objects, which is what makes the static_cast from a patch's vertexBuffer
// to CountingVBO valid in the tests below. The totals belong to the device, so they run over all
// renderers of one test.
class CountingDevice final : public GfxDeviceNull {
public:
    CountingDevice() : GfxDeviceNull(GfxRenderer::None) {}
    int created = 0, deleted = 0;
    VBO* CreateVBO() override
    {
        ++created;
        return new CountingVBO();
    }
    void DeleteVBO(VBO* vbo) override
    {
        ++deleted;
        delete vbo;
    }
};

using Patch = QuadTreeNode;

class TerrainRendererTest : public TerrainFixture {
protected:
    TerrainRendererTest()
    {
        // Has to be current before a test body builds a renderer, because buffers made through
        // another device would be neither counted nor of the type the casts expect.
        SetCurrentGfxDevice(&counting);
        AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", terrain_shader_texts::kFirstPass);
        AddShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", terrain_shader_texts::kAddPass);
        AddShader("Diffuse", terrain_shader_texts::kDiffuse);
    }
    // The fixture's own device goes back in before the member counting is destroyed; members die
    // after this body has run, so the current device never points at a dead object.
    ~TerrainRendererTest() override { SetCurrentGfxDevice(&device); }

    // A flat terrain (every patch error 0) of 16 x 2^levels cells, one world unit each.
    TerrainData* MakeFlatTerrain(int levels)
    {
        auto* data = CreateSceneObject<TerrainData>(ClassIDs::TerrainData);
        // A row of n cells needs n + 1 samples: levels = 2 gives 16 * 4 + 1 = 65 samples for 64
        // cells, and 4 x 4 patches at level 0.
        const int side = 16 * (1 << levels) + 1;
        data->GetHeightmap().SetData(side, side, levels, {1, 1, 1}, std::vector<int16_t>(size_t(side * side), 0));
        std::vector<int> refreshed;
        // The call reports what it refreshed through this list, which the tests have no use for.
        data->GetHeightmap().RefreshStalePatches(refreshed);
        return data;
    }
    Camera* MakeCamera()
    {
        GameObject* go = CreateGameObjectWithTransform("Eye");
        return static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    }

    // left lies at lower x than right.
    static void LinkSideBySide(TerrainRenderer& left, TerrainRenderer& right)
    {
        // The first argument is the neighbour at lower x and the third the one at higher x. Both
        // directions are set, since each renderer looks sideways through its own links.
        left.SetNeighbors(nullptr, nullptr, &right, nullptr);
        right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    }
    // Every patch hidden, then the listed ones drawn and their ancestors split.
    static void SetDrawn(TerrainRenderer& renderer, const std::vector<std::array<int, 3>>& drawn)
    {
        for (Patch& patch : renderer.GetPatches())
            patch.state = Patch::kHidden;
        // The listed patches must exist, as the result of FindPatch is used without a null check.
        for (const auto& [x, y, level] : drawn) {
            renderer.FindPatch(x, y, level)->state = Patch::kDrawn;
            // One level up halves both coordinates, rounding down: for (3, 1) at level 0 the
            // ancestors are (1, 0) at level 1 and (0, 0) at level 2. Patches that share an
            // ancestor just mark it split again.
            for (int l = level + 1, px = x / 2, py = y / 2; l <= renderer.GetLevels(); ++l, px /= 2, py /= 2)
                renderer.FindPatch(px, py, l)->state = Patch::kSplit;
        }
    }
    static int State(TerrainRenderer& renderer, int x, int y, int level)
    {
        return renderer.FindPatch(x, y, level)->state;
    }
    // One frame's choice for a camera standing at eye (a distance factor of
    // 1000, everything near), submitted to the camera.
    static void Submit(TerrainRenderer& renderer, Camera& camera, const Vector3f& eye, int maxLOD)
    {
        // The order matters: the neighbour pass corrects the states chosen here, and Render
        // submits what is left drawn after that correction.
        renderer.UpdateLOD(eye, 1000.0f, maxLOD, 1000);
        renderer.EnforceNeighbourLevels();
        renderer.Render(&camera, 0, false, nullptr);
    }
    // Draws what the camera holds and ends its frame; the records drawn.
    static int DrawAndClear(Camera& camera)
    {
        // Counted before the list is cleared; the record pointers themselves are not used
        // afterwards.
        const int drawn = int(DrawAll(camera).size());
        camera.GetIntermediateRenderers().Clear();
        return drawn;
    }
    // Draws every record the camera holds, as its render loop would.
    static std::vector<QuadTreeNodeRenderer*> DrawAll(Camera& camera)
    {
        std::vector<QuadTreeNodeRenderer*> records;
        IntermediateRendererList& list = camera.GetIntermediateRenderers();
        ChannelAssigns channels;
        for (int i = 0; i < list.Count(); ++i) {
            // The cast holds because the tests put nothing but terrain records into the camera's
            // list.
            auto* record = static_cast<QuadTreeNodeRenderer*>(list.GetRenderer(i));
            record->Draw(0, channels);
            records.push_back(record);
        }
        return records;
    }

    CountingDevice counting;
};

// The maxLOD argument is a floor on the level: a patch at that level is drawn however near the
// camera is, and -1 gives the same result as 0.
TEST_F(TerrainRendererTest, MaxLODChoosesTheFinestLevelAllowed)
{
    TerrainData* data = MakeFlatTerrain(2);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    // 4 x 4 patches at level 0, 2 x 2 at level 1 and one root: 16 + 4 + 1 = 21.
    ASSERT_EQ(renderer.GetPatches().size(), 21u);
    // The camera stands on patch (1, 2) of level 0: (16 .. 32, 32 .. 48).
    const Vector3f eye(20, 0, 40);
    renderer.UpdateLOD(eye, 1000.0f, 2, 50);
    EXPECT_EQ(State(renderer, 0, 0, 2), Patch::kDrawn);
    // The patches are stored finest level first with the root last, so stopping one short of the
    // end visits everything but the root.
    for (size_t i = 0; i + 1 < renderer.GetPatches().size(); ++i)
        EXPECT_EQ(renderer.GetPatches()[i].state, Patch::kHidden);

    for (int maxLOD : {0, -1}) {
        renderer.UpdateLOD(eye, 1000.0f, maxLOD, 50);
        EXPECT_EQ(State(renderer, 1, 2, 0), Patch::kDrawn) << maxLOD;
        // The parent of (1, 2) at level 0 is (0, 1) at level 1, so the path down to the camera's
        // patch is split.
        EXPECT_EQ(State(renderer, 0, 1, 1), Patch::kSplit) << maxLOD;
        // This patch spans x 32 .. 64 and z 0 .. 32, so the eye is 12 off in x and 8 in z. With an
        // error of 0 it stays whole, and its child (2, 0) below must remain hidden.
        EXPECT_EQ(State(renderer, 1, 0, 1), Patch::kDrawn) << maxLOD;
        EXPECT_EQ(State(renderer, 2, 0, 0), Patch::kHidden) << maxLOD;
        EXPECT_EQ(State(renderer, 0, 0, 2), Patch::kSplit) << maxLOD;
    }
}

// The flag compares the distance from the camera to the patch's box, placed by the renderer's
// position, with the last argument of UpdateLOD.
TEST_F(TerrainRendererTest, NearFlagFollowsTheBasemapDistance)
{
    TerrainData* data = MakeFlatTerrain(1);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(100, 0, 0), -1);
    // With an error of 0 a patch the camera stands off from stays whole, as in the test above; a
    // positive error lets the distance count.
    for (Patch& patch : renderer.GetPatches())
        patch.maxHeightError = 1.0f;
    // Patch (1, 0) spans x 116 .. 132 in the world; the camera is 10 beyond it.
    renderer.UpdateLOD(Vector3f(142, 0, 8), 1000.0f, 0, 10.5f);
    // 142 - 132 = 10 is within 10.5, so this patch is near. Its neighbour (0, 0) ends at x 116,
    // which is 26 away, and is not.
    EXPECT_NE(renderer.FindPatch(1, 0, 0)->flags & Patch::kNear, 0);
    EXPECT_EQ(renderer.FindPatch(0, 0, 0)->flags & Patch::kNear, 0);
}

// An infinite error beats any distance, but not the level limit, so the split stops at level 1.
TEST_F(TerrainRendererTest, InfiniteErrorSplitsDownToTheFinestLevelAllowed)
{
    TerrainData* data = MakeFlatTerrain(2);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    for (Patch& patch : renderer.GetPatches())
        patch.maxHeightError = std::numeric_limits<float>::infinity();
    // The camera is over 1400 units from the nearest corner and the factor is just 1, so nothing
    // but the infinite error can cause the split.
    renderer.UpdateLOD(Vector3f(-1000, 0, -1000), 1.0f, 1, 50);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(State(renderer, x, y, 1), Patch::kDrawn);
}

// A coordinate one patch past the edge is answered by the linked renderer, and owner reports which
// renderer the found patch belongs to.
TEST_F(TerrainRendererTest, LookupsStepIntoNeighbourRenderers)
{
    TerrainData* data = MakeFlatTerrain(1);
    TerrainRenderer left(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    TerrainRenderer right(PPtr<TerrainData>(data), Vector3f(32, 0, 0), -1);
    LinkSideBySide(left, right);
    TerrainRenderer* owner = nullptr;
    // The left terrain has columns 0 and 1 at level 0, so column 2 is column 0 of the right one;
    // the row is kept.
    EXPECT_EQ(left.FindPatchAndOwner(2, 1, 0, owner), right.FindPatch(0, 1, 0));
    EXPECT_EQ(owner, &right);
    EXPECT_EQ(right.FindPatchAndOwner(-1, 0, 0, owner), left.FindPatch(1, 0, 0));
    EXPECT_EQ(owner, &left);
    // A hit inside the terrain sets owner too, so a value from an earlier lookup does not linger.
    // Index 2 shows the row-by-row layout of level 0: y * 2 + x = 1 * 2 + 0.
    EXPECT_EQ(left.FindPatchAndOwner(0, 1, 0, owner), &left.GetPatches()[2]);
    EXPECT_EQ(owner, &left);
    // The null cases: three sides without a neighbour, a level above the root, a negative level,
    // and column 3, which is two steps past the edge and so not looked up in the right renderer.
    for (const auto& [x, y, level] : std::vector<std::array<int, 3>>{{-1, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 2},
                                                                    {0, 0, -1}, {3, 0, 0}})
        EXPECT_EQ(left.FindPatch(x, y, level), nullptr) << x << " " << y << " " << level;
}

// Adjacent drawn patches may differ by one level at most; where the gap is larger, the coarser one
// is split until it fits.
TEST_F(TerrainRendererTest, NeighbourTwoLevelsCoarserIsSplitFirst)
{
    TerrainData* data = MakeFlatTerrain(3);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    // Level-0 patch (3, 0) sits beside (4, 0), which level-2 patch (1, 0) covers.
    SetDrawn(renderer, {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1},
                        {1, 0, 2}, {0, 1, 2}, {1, 1, 2}});
    // The gap between level 0 at (3, 0) and level 2 beside it is two, so the level-2 patch (1, 0)
    // gives way to its four children, (2, 0) to (3, 1) at level 1.
    renderer.EnforceNeighbourLevels();
    EXPECT_EQ(State(renderer, 1, 0, 2), Patch::kSplit);
    for (const auto& [x, y] : std::vector<std::array<int, 2>>{{2, 0}, {3, 0}, {2, 1}, {3, 1}})
        EXPECT_EQ(State(renderer, x, y, 1), Patch::kDrawn);
    // The split goes no deeper than needed: level 1 beside level 0 is allowed.
    EXPECT_EQ(State(renderer, 4, 0, 0), Patch::kHidden);
    // Its drawn neighbours are at level 1 and level 2, so there is no reason to split it.
    EXPECT_EQ(State(renderer, 0, 1, 2), Patch::kDrawn);
}

// The same rule holds across the seam, and a pass over one renderer changes patch states in the
// one next to it.
TEST_F(TerrainRendererTest, NeighbourTerrainTwoLevelsCoarserIsSplitInItsOwnRenderer)
{
    TerrainData* data = MakeFlatTerrain(2);
    TerrainRenderer left(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    TerrainRenderer right(PPtr<TerrainData>(data), Vector3f(64, 0, 0), -1);
    LinkSideBySide(left, right);
    SetDrawn(left, {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}});
    SetDrawn(right, {{0, 0, 2}});
    // Run on the left renderer alone. Its level-0 patches (3, 0) and (3, 1) touch the right
    // terrain's root at level 2, so the root is replaced by its four level-1 children.
    left.EnforceNeighbourLevels();
    EXPECT_EQ(State(right, 0, 0, 2), Patch::kSplit);
    for (const auto& [x, y] : std::vector<std::array<int, 2>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        EXPECT_EQ(State(right, x, y, 1), Patch::kDrawn);
    EXPECT_EQ(State(right, 0, 0, 0), Patch::kHidden);
}

// The edge mask picks the index set of a patch, so that its border matches a neighbour of half the
// resolution.
TEST_F(TerrainRendererTest, OneLevelCoarserNeighbourClearsItsEdgeBit)
{
    TerrainData* data = MakeFlatTerrain(2);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Camera* camera = MakeCamera();
    // The camera on the corner (0, 0): the four finest patches there, level 1 around them.
    Submit(renderer, *camera, Vector3f(0, 0, 0), 0);
    // Bits: 0 (x - 1), 1 (x + 1), 2 (y + 1), 3 (y - 1); set unless that side is coarser.
    EXPECT_EQ(renderer.FindPatch(0, 0, 0)->edgeMask, 0b1111);
    // Its neighbour at x + 1 is the level-1 patch (1, 0), so bit 1 is cleared. Patch (0, 0) keeps
    // all four bits: two sides have an equal neighbour and the two on the terrain's border have
    // none.
    EXPECT_EQ(renderer.FindPatch(1, 0, 0)->edgeMask, 0b1101);
    EXPECT_EQ(renderer.FindPatch(0, 1, 0)->edgeMask, 0b1011);
    // Coarser on both x + 1 and y + 1, so bits 1 and 2 are cleared together.
    EXPECT_EQ(renderer.FindPatch(1, 1, 0)->edgeMask, 0b1001);
    // The coarser patch keeps its full border; the adaptation is done on the finer side alone.
    EXPECT_EQ(renderer.FindPatch(1, 0, 1)->edgeMask, 0b1111);
    DrawAll(*camera);
    auto* buffer = static_cast<CountingVBO*>(renderer.FindPatch(1, 0, 0)->vertexBuffer);
    ASSERT_NE(buffer, nullptr);
    // Checked before the next call, which fills this same buffer a second time.
    EXPECT_EQ(buffer->indexFills, 1);
    unsigned fullCount = 0;
    // Fills with all four bits set to learn the index count of an unreduced patch. The range
    // passed along is that of (0, 0), whose own mask is 15 as well, so the range of (1, 0) stays
    // as drawing left it.
    data->GetHeightmap().FillPatchIndices(*buffer, renderer.FindPatch(0, 0, 0)->drawRange, 15);
    fullCount = buffer->lastIndexCount;
    EXPECT_NE(renderer.FindPatch(1, 0, 0)->drawRange.indexCount, fullCount);
    camera->GetIntermediateRenderers().Clear();
}

// A near patch is drawn once for each splat pass, a far one once with the base map.
TEST_F(TerrainRendererTest, SubmitsOneRecordPerPassNearAndTheBasemapFar)
{
    TerrainData* data = MakeFlatTerrain(1);
    // Each pass takes four splats, so five prototypes need two passes.
    data->GetSplatDatabase().GetSplatPrototypes().resize(5);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), 3);
    Camera* camera = MakeCamera();
    // (0, 0) near, the three others beyond the base map distance of 1.
    renderer.UpdateLOD(Vector3f(0, 0, 0), 1000.0f, 0, 1);
    renderer.Render(camera, 5, true, nullptr);
    IntermediateRendererList& list = camera->GetIntermediateRenderers();
    // Two passes for the near patch (0, 0) and one record each for the other three.
    ASSERT_EQ(list.Count(), 2 + 3);
    int near = 0;
    for (int i = 0; i < list.Count(); ++i) {
        auto* record = static_cast<QuadTreeNodeRenderer*>(list.GetRenderer(i));
        EXPECT_EQ(record->GetTerrainRenderer(), &renderer);
        EXPECT_EQ(record->GetLayer(), 5);
        EXPECT_EQ(record->GetLightmapIndex(), 3);
        EXPECT_TRUE(record->GetCastShadows());
        // Adds 1 for each record of the near patch, so the sum of 2 below shows that both extra
        // records are its own.
        near += record->GetPatch() == renderer.FindPatch(0, 0, 0);
    }
    EXPECT_EQ(near, 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// Buffers move between patches through a free list: a patch that stops being drawn gives its
// buffer up during Submit, and a newly drawn one takes a buffer when its record is drawn.
TEST_F(TerrainRendererTest, DrawnToSplitHandsTheBufferToTheChildrenInTheSameFrame)
{
    TerrainData* data = MakeFlatTerrain(1);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Camera* camera = MakeCamera();
    // A limit of 1 on a terrain of one level draws the root alone.
    Submit(renderer, *camera, Vector3f(0, 0, 0), 1);
    DrawAndClear(*camera);
    VBO* rootBuffer = renderer.FindPatch(0, 0, 1)->vertexBuffer;
    ASSERT_NE(rootBuffer, nullptr);
    EXPECT_EQ(counting.created, 1);

    Submit(renderer, *camera, Vector3f(0, 0, 0), 0);
    EXPECT_EQ(renderer.FindPatch(0, 0, 1)->vertexBuffer, nullptr);
    // Released but not yet taken, as nothing has been drawn since.
    EXPECT_EQ(renderer.GetFreeVertexBuffers().size(), 1u);
    DrawAndClear(*camera);
    EXPECT_EQ(renderer.FindPatch(0, 0, 0)->vertexBuffer, rootBuffer);
    // The first child takes the root's old buffer and the other three get new ones: 1 + 3 = 4.
    EXPECT_EQ(counting.created, 4);
    EXPECT_TRUE(renderer.GetFreeVertexBuffers().empty());

    // Back to the root: the four return to the free list, the root takes the last one back.
    Submit(renderer, *camera, Vector3f(0, 0, 0), 1);
    EXPECT_EQ(renderer.GetFreeVertexBuffers().size(), 4u);
    DrawAndClear(*camera);
    EXPECT_EQ(counting.created, 4);
    // Four came back and the root took one, so three stay on the list and nothing new is created.
    EXPECT_EQ(renderer.GetFreeVertexBuffers().size(), 3u);
}

// Once filled, a patch whose level, edges and error do not change is drawn from the same buffer
// contents.
TEST_F(TerrainRendererTest, AStillCameraRefillsNoBuffer)
{
    TerrainData* data = MakeFlatTerrain(2);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Camera* camera = MakeCamera();
    Submit(renderer, *camera, Vector3f(10, 0, 10), 0);
    // The camera is on patch (0, 0): four patches at level 0 around it and three at level 1, so 4
    // + 3 = 7.
    EXPECT_EQ(DrawAndClear(*camera), 7);
    // Only the fill counters are reset. The draw counters go on, which is why two draws are
    // expected after the second frame.
    for (Patch& patch : renderer.GetPatches())
        if (auto* buffer = static_cast<CountingVBO*>(patch.vertexBuffer))
            buffer->vertexFills = buffer->indexFills = 0;
    Submit(renderer, *camera, Vector3f(10, 0, 10), 0);
    EXPECT_EQ(DrawAndClear(*camera), 7);
    for (Patch& patch : renderer.GetPatches())
        if (auto* buffer = static_cast<CountingVBO*>(patch.vertexBuffer)) {
            EXPECT_EQ(buffer->vertexFills + buffer->indexFills, 0);
            EXPECT_EQ(buffer->draws, 2);
        }
    EXPECT_EQ(counting.created, 7);
}

// An infinite error marks heights as stale, so the vertices are filled anew each frame while the
// indices, which depend on the edges, are left alone.
TEST_F(TerrainRendererTest, AnInfiniteErrorRefillsTheVerticesEveryFrameWhileDrawn)
{
    TerrainData* data = MakeFlatTerrain(1);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Camera* camera = MakeCamera();
    Submit(renderer, *camera, Vector3f(0, 0, 0), 0);
    DrawAndClear(*camera);
    Patch& stale = *renderer.FindPatch(1, 1, 0);
    // Set after the first frame, so that frame's fill is the ordinary one: 1 + 2 further frames
    // gives the 3 vertex fills expected below.
    stale.maxHeightError = std::numeric_limits<float>::infinity();
    auto* staleBuffer = static_cast<CountingVBO*>(stale.vertexBuffer);
    auto* steadyBuffer = static_cast<CountingVBO*>(renderer.FindPatch(0, 0, 0)->vertexBuffer);
    ASSERT_NE(staleBuffer, nullptr);
    ASSERT_NE(steadyBuffer, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        Submit(renderer, *camera, Vector3f(0, 0, 0), 0);
        DrawAndClear(*camera);
    }
    EXPECT_EQ(staleBuffer->vertexFills, 3);
    EXPECT_EQ(staleBuffer->indexFills, 1);
    EXPECT_EQ(steadyBuffer->vertexFills, 1);
}

// Patch bounds and errors are held by the renderer and brought up to date from the heightmap by
// the two recompute calls.
TEST_F(TerrainRendererTest, RecomputedBoundsAndErrorsFollowTheHeightsAndThePosition)
{
    TerrainData* data = MakeFlatTerrain(1);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(100, 5, 0), -1);
    // The terrain starts at x 100 and is 32 wide, so its centre is at 100 + 16; flat heights of 0
    // leave y at the renderer's own 5.
    EXPECT_FLOAT_EQ(renderer.FindPatch(0, 0, 1)->worldBounds.m_Center.x, 116.0f);
    EXPECT_FLOAT_EQ(renderer.FindPatch(0, 0, 1)->worldBounds.m_Center.y, 5.0f);
    // Sample (3, 5) raised to 16 world units: a spike inside patch (0, 0) of level 0.
    Heightmap& heightmap = data->GetHeightmap();
    std::vector<int16_t> heights = heightmap.GetHeights();
    heights[size_t(3 * 33 + 5)] = int16_t(Heightmap::kStoredFullHeight / 2.0f);  // half of 32
    // The vertical scale becomes 32, so half of the stored full height is 16 units, while the
    // other samples stay at 0.
    heightmap.SetData(33, 33, 1, {1, 32, 1}, std::move(heights));
    std::vector<int> refreshed;
    heightmap.RefreshStalePatches(refreshed);
    renderer.RecomputePatchBounds();
    renderer.RecomputePatchErrors();
    const Patch& spiked = *renderer.FindPatch(0, 0, 0);
    // Heights run from 0 to 16 in this patch, so the centre is 8 above the terrain's position and
    // the half height is 8.
    EXPECT_FLOAT_EQ(spiked.worldBounds.m_Center.y, 5.0f + 8.0f);
    EXPECT_FLOAT_EQ(spiked.worldBounds.m_Extent.y, 8.0f);
    EXPECT_FLOAT_EQ(renderer.FindPatch(1, 0, 0)->worldBounds.m_Extent.y, 0.0f);
    // The root covers the spike too and gets a positive error; patch (1, 1) lies clear of it and
    // keeps 0.
    EXPECT_GT(renderer.FindPatch(0, 0, 1)->maxHeightError, 0.0f);
    EXPECT_EQ(renderer.FindPatch(1, 1, 0)->maxHeightError, 0.0f);
}

// Bit 2 of the flags asks for a vertex fill and bit 4 for an index fill. Drawing answers exactly
// the bits that are set, clears them, and draws once either way.
TEST_F(TerrainRendererTest, RecordsFillOnlyWhatTheFlagsAsk)
{
    TerrainData* data = MakeFlatTerrain(1);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Camera* camera = MakeCamera();
    Patch& patch = *renderer.FindPatch(1, 0, 0);
    // Set by hand, because no LOD or neighbour pass runs in this test.
    patch.edgeMask = 15;
    struct Case {
        uint8_t flags;
        int vertexFills, indexFills;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{2, 1, 0}, Case{4, 0, 1}, Case{6, 1, 1}}) {
        CountingVBO buffer;
        // The buffer lives on the stack for one turn of the loop, so the pointer must be taken
        // back at the end of the turn or the patch would refer to a dead object.
        patch.vertexBuffer = &buffer;
        patch.flags = c.flags;
        Matrix4x4f identity;
        identity.MakeIdentity();
        QuadTreeNodeRenderer* record =
            QuadTreeNodeRenderer::Create(identity, AABB(), PPtr<Material>(), 0, false, true, camera);
        ASSERT_NE(record, nullptr);
        record->SetPatch(&renderer, &patch);
        ChannelAssigns channels;
        record->Draw(0, channels);
        EXPECT_EQ(buffer.vertexFills, c.vertexFills) << int(c.flags);
        EXPECT_EQ(buffer.indexFills, c.indexFills) << int(c.flags);
        EXPECT_EQ(buffer.draws, 1) << int(c.flags);
        EXPECT_EQ(patch.flags & 6, 0);
        patch.vertexBuffer = nullptr;
        camera->GetIntermediateRenderers().Clear();
    }
}

// A record may be drawn after the heightmap has shrunk beneath it; the patch then skips its fills
// and keeps asking for them.
TEST_F(TerrainRendererTest, AHeightmapReshapedBeforeTheReloadIsNotReadPastItsEnd)
{
    TerrainData* data = MakeFlatTerrain(2);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Camera* camera = MakeCamera();
    Submit(renderer, *camera, Vector3f(60, 0, 60), 0);
    // Changed between submitting and drawing: the records were made for 65 x 65 samples, and the
    // heightmap now has 17 x 17.
    data->GetHeightmap().SetData(17, 17, 0, {1, 1, 1}, std::vector<int16_t>(17 * 17, 0));
    DrawAndClear(*camera);
    // Patch (3, 3) starts at sample 48, outside the new heightmap. Both fill bits are still set,
    // which shows that neither fill took place.
    EXPECT_EQ(renderer.FindPatch(3, 3, 0)->flags & 6, 6);

    // Rebuilds the patches from the current heightmap, which has level 0 alone and therefore a
    // single patch that fills normally.
    renderer.ReloadAll();
    ASSERT_EQ(renderer.GetPatches().size(), 1u);
    Submit(renderer, *camera, Vector3f(60, 0, 60), 0);
    EXPECT_EQ(DrawAndClear(*camera), 1);
    EXPECT_EQ(renderer.GetPatches()[0].flags & 6, 0);
}

// After a release no patch may keep its old pointer, and both fill bits must be set because a new
// buffer starts without contents.
TEST_F(TerrainRendererTest, ReleasingAllBuffersDeletesThemAndAsksForRefills)
{
    TerrainData* data = MakeFlatTerrain(1);
    TerrainRenderer renderer(PPtr<TerrainData>(data), Vector3f(0, 0, 0), -1);
    Camera* camera = MakeCamera();
    Submit(renderer, *camera, Vector3f(0, 0, 0), 0);
    DrawAndClear(*camera);
    renderer.ReleaseAllVertexBuffers();
    EXPECT_EQ(counting.deleted, 4);
    // The four level-0 patches come first in the array, and they are the ones that were drawn.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(renderer.GetPatches()[size_t(i)].vertexBuffer, nullptr);
        EXPECT_EQ(renderer.GetPatches()[size_t(i)].flags & 6, 6);
    }
}

}  // namespace TerrainRendererTests
