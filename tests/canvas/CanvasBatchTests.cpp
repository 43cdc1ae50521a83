/*
 * Checks how a canvas's elements become batched meshes: the depth of each element, the sorting
 * into runs, and the vertices, tints and bounds that reach the mesh. The tests describe elements
 * over vertex lists they own and hand them to the fixture, which calls the code under test. A
 * fixture has one set of batches, so a second build in a test works on what the first one left. A
 * plain comparison of all pairs serves as the reference for depths on random canvases. Elements
 * point at their vertices, so those lists must live until the build is over.
 */
#include "Runtime/canvas/CanvasBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// Vertices of axis-aligned quads (4 each) laid out at x, y with the given size.
std::vector<UIVertex> Quads(int quads, float x, float y, float size, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255))
{
    // The quads all lie on the same spot, which is enough for tests that count vertices.
    std::vector<UIVertex> vertices(size_t(quads) * 4);
    for (int q = 0; q < quads; ++q) {
        // Corner 2 is the far one, at x + size and y + size with uv (1, 1); the tests that read
        // vertex 2 count on this order.
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int c = 0; c < 4; ++c) {
            UIVertex& v = vertices[size_t(4 * q + c)];
            v.position = Vector3f(x + size * corners[c][0], y + size * corners[c][1], 0);
            v.normal = Vector3f(0, 0, -1);
            v.tangent = Vector4f(1, 0, 0, -1);
            v.color = color;
            v.uv0 = Vector2f(corners[c][0], corners[c][1]);
        }
    }
    return vertices;
}

template <class T>
T At(const VertexData& data, int channel, int vertex)
{
    // Nothing checks the format, so T must be the type the channel stores. The step between
    // vertices is the channel's stride, not the size of T.
    return *reinterpret_cast<const T*>(data.ChannelPointer(channel) + size_t(vertex) * data.ChannelStride(channel));
}

// An element drawn with the material over the rect, its vertices from `vertices`.
CanvasElement Element(int material, Rectf rect, const std::vector<UIVertex>& vertices, int texture = 0)
{
    CanvasElement e;
    e.material = material;
    e.texture = texture;
    e.matrix.MakeIdentity();
    e.rect = rect;
    // The element keeps a bare pointer, so the vector must outlive it and must not reallocate in
    // the meantime.
    e.vertices = vertices.data();
    e.vertexCount = static_cast<int>(vertices.size());
    return e;
}

// Google Test makes a new fixture for every test, so each test starts without batches.
class CanvasBatchTest : public testing::Test {
protected:
    void SetUp() override { StartSceneRuntime(); }
    void TearDown() override { batches.clear(); }

    std::vector<int> Depths(const std::vector<CanvasElement>& elements)
    {
        std::vector<int> depths(elements.size());
        ComputeCanvasDepths(elements.data(), int(elements.size()), depths.data());
        return depths;
    }
    void Build(const std::vector<CanvasElement>& elements, float alpha = 1.0f)
    {
        // The order index decides between elements of equal depth, material and texture, so here
        // the list order does. The cast is legal because a vector's elements are not const objects
        // themselves; the write lands in the caller's list.
        for (size_t i = 0; i < elements.size(); ++i)
            const_cast<CanvasElement&>(elements[i]).orderIndex = int(i);
        BuildCanvasBatches(elements.data(), int(elements.size()), batches, alpha);
    }

    // Used by most elements whatever their rect. Depths follow from the rects, so these vertices
    // need not lie inside them.
    const std::vector<UIVertex> quad = Quads(1, 0, 0, 10);
    CanvasBatches batches;
};

TEST_F(CanvasBatchTest, DepthsFollowOverlapsWithEarlierElementsOfOtherMaterials)
{
    constexpr int A = 11, B = 12;
    const std::vector<UIVertex> none;
    // In the second case the last A ends at 1, so it meets the first A but not B at 5, and stays
    // at 0. In the third it starts at 8 and meets both, and B's depth of 1 plus 1 gives 2. In the
    // last case the two elements that are not drawn get -1 and do not lift the one above them.
    struct Case {
        const char* name;
        std::vector<CanvasElement> elements;
        std::vector<int> depths;
    } cases[] = {
        {"apart",
         {Element(A, {0, 0, 10, 10}, quad), Element(B, {20, 0, 10, 10}, quad), Element(A, {40, 0, 10, 10}, quad)},
         {0, 0, 0}},
        {"B over A, A over A only",
         {Element(A, {0, 0, 10, 10}, quad), Element(B, {5, 5, 10, 10}, quad), Element(A, {-5, -5, 6, 6}, quad)},
         {0, 1, 0}},
        {"A over B over A", {Element(A, {0, 0, 10, 10}, quad), Element(B, {5, 5, 10, 10}, quad),
                             Element(A, {8, 8, 10, 10}, quad)}, {0, 1, 2}},
        {"touching edges", {Element(A, {0, 0, 10, 10}, quad), Element(B, {10, 0, 10, 10}, quad)}, {0, 1}},
        {"another texture", {Element(A, {0, 0, 10, 10}, quad, 5), Element(A, {0, 0, 10, 10}, quad, 6)}, {0, 1}},
        {"not drawn", {Element(A, {0, 0, 10, 10}, none), Element(0, {0, 0, 10, 10}, quad),
                       Element(B, {0, 0, 10, 10}, quad)}, {-1, -1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Depths(c.elements), c.depths) << c.name;
}

TEST_F(CanvasBatchTest, OverlapsAreFoundAcrossBlocksAndGroupsOfBlocks)
{
    // 300 elements apart from each other (more than 16 blocks of 16), then
    // one of another material over the third and one of the first material over both.
    std::vector<CanvasElement> elements;
    // Fifty to a row, 20 apart and 10 wide, so none touch. The third covers x 40 to 50 and y 0 to
    // 10, around the small rects at (45, 5).
    for (int i = 0; i < 300; ++i)
        elements.push_back(Element(1, {float(20 * (i % 50)), float(20 * (i / 50)), 10, 10}, quad));
    elements.push_back(Element(2, {45, 5, 1, 1}, quad));
    elements.push_back(Element(1, {45, 5, 1, 1}, quad));
    const std::vector<int> depths = Depths(elements);
    EXPECT_EQ(std::count(depths.begin(), depths.begin() + 300, 0), 300);
    EXPECT_EQ(depths[300], 1);
    // The third element has the same material and would allow depth 0; the one of material 2 at
    // depth 1 asks for 1 + 1 = 2, and the larger wins.
    EXPECT_EQ(depths[301], 2);
}

// The depths by their definition: every earlier drawn element whose rect
// overlaps (touching counts) is looked at.
std::vector<int> PairwiseDepths(const std::vector<CanvasElement>& elements)
{
    // A comparison with NaN is false, so under these negations a NaN edge counts as overlapping on
    // its axis; greater-or-equal tests would count it as apart. Negative sizes are taken as they
    // are: x 0 with width -5 overlaps only what starts at or before -5 and ends at or after 0.
    const auto overlap = [](const Rectf& a, const Rectf& b) {
        return !(a.x + a.width < b.x) && !(b.x + b.width < a.x) && !(a.y + a.height < b.y) &&
               !(b.y + b.height < a.y);
    };
    std::vector<int> depths(elements.size(), -1);
    for (size_t i = 0; i < elements.size(); ++i) {
        const CanvasElement& e = elements[i];
        // A nested canvas takes part without vertices or material; other elements need both.
        if (!((e.vertexCount != 0 && e.material != 0) || e.isNestedCanvas))
            continue;
        depths[i] = 0;
        // Only earlier elements are looked at, and their depths are final by now, so one pass is
        // enough.
        for (size_t k = 0; k < i; ++k) {
            const CanvasElement& o = elements[k];
            if (depths[k] == -1 || !overlap(e.rect, o.rect))
                continue;
            const bool same = o.material == e.material && o.texture == e.texture;
            // An element of the same material and texture can share its depth, another one pushes
            // this element a step higher, and the largest demand counts.
            depths[i] = std::max(depths[i], depths[k] + (same ? 0 : 1));
        }
    }
    return depths;
}

TEST_F(CanvasBatchTest, DepthsMatchATestOfEveryPairOnRandomCanvases)
{
    // Canvases from a handful of small elements to thousands: small rects
    // over a plane, some large ones over much of it, rects of negative size,
    // lines and points, a few with edges that are not finite; some elements
    // without vertices or material, some nested canvases.
    const std::vector<UIVertex> none;
    // The fixed seed repeats the same canvases on every run of one build. The standard leaves the
    // distribution's algorithm open, so another library may produce others.
    std::mt19937 random(20261229);
    const auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    const auto chance = [&](float p) { return uniform(0, 1) < p; };
    for (int canvas = 0; canvas < 60; ++canvas) {
        // The first 40 canvases have 1 to 60 elements, the last 20 from 500 to 3,499.
        const int count = canvas < 40 ? 1 + int(random() % 60) : 500 + int(random() % 3000);
        const float plane = uniform(10, 3000), size = uniform(1, 60);
        const float big = chance(0.5f) ? 0.05f : 0.0f;
        std::vector<CanvasElement> elements;
        for (int i = 0; i < count; ++i) {
            Rectf rect(uniform(-plane, plane), uniform(-plane, plane), uniform(0, size), uniform(0, size));
            if (chance(big))
                rect.width = uniform(plane, 2 * plane), rect.height = uniform(0, 2 * plane);
            if (chance(0.05f))
                rect.width = -rect.width;
            if (chance(0.03f))
                rect.height = 0;
            if (chance(0.01f))
                (chance(0.5f) ? rect.x : rect.width) = chance(0.5f) ? NAN : INFINITY;
            // Coordinates snapped to a coarse step make touching edges common.
            if (canvas % 3 == 0)
                rect = Rectf(std::round(rect.x / 8) * 8, std::round(rect.y / 8) * 8, std::round(rect.width / 8) * 8,
                             std::round(rect.height / 8) * 8);
            CanvasElement e = Element(1 + int(random() % 3), rect, chance(0.1f) ? none : quad, int(random() % 2));
            if (chance(0.05f))
                e.material = 0;
            // With material 0 and no vertices, the flag alone makes the element count as drawn.
            if (chance(0.03f))
                e.isNestedCanvas = true, e.material = 0, e.vertexCount = 0;
            elements.push_back(e);
        }
        ASSERT_EQ(Depths(elements), PairwiseDepths(elements)) << "canvas " << canvas << " of " << count;
    }
}

TEST_F(CanvasBatchTest, ElementsApartShareRunsAndOverlapsDrawLater)
{
    constexpr int A = 11, B = 12;
    // These vertices lie where their element's rect does, x 40 to 50, so the bounds checked below
    // reach 50.
    const std::vector<UIVertex> far = Quads(1, 40, 0, 10);
    Build({Element(A, {0, 0, 10, 10}, quad), Element(B, {20, 0, 10, 10}, quad), Element(A, {40, 0, 10, 10}, far),
           Element(A, {25, 5, 10, 10}, quad)});
    ASSERT_EQ(batches.size(), 1u);
    const CanvasBatch& batch = batches[0];
    // The depths are 0, 0, 0 and 1, since the fourth rect overlaps B. At depth 0 both A elements
    // sort before B, as 11 is below 12, which gives the runs A, B, A with 8, 4 and 4 vertices.
    ASSERT_EQ(batch.GetRunCount(), 3);
    EXPECT_EQ(batch.GetRun(0).material, A);
    EXPECT_EQ(batch.GetRun(1).material, B);
    EXPECT_EQ(batch.GetRun(2).material, A) << "the A over B comes after B";
    const Mesh* mesh = batch.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 16u);
    EXPECT_EQ(mesh->GetName(), std::string("BatchedMesh"));
    EXPECT_EQ(mesh->GetHideFlags(), 13u);
    ASSERT_EQ(mesh->SubMeshCount(), 3u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 12u);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 6u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstVertex, 12u);
    const uint16_t* indices = mesh->SubMeshIndices(0);
    // A quad is the triangles 0 1 2 and 2 3 0; the next quad's are the same plus 4.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 12),
              (std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    // The first A run spans both A quads: x 0 to 50.
    EXPECT_FLOAT_EQ(mesh->GetSubMesh(0).localAABB.m_Center.x, 25.0f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 25.0f);
}

TEST_F(CanvasBatchTest, RunsIndexOnlyTheirOwnCompleteQuads)
{
    std::vector<UIVertex> six = Quads(2, 0, 0, 10);
    // One quad and half of another. The two vertices left over get no indices but keep their
    // place, so the second run starts at vertex 6.
    six.resize(6);
    Build({Element(1, {0, 0, 10, 10}, six), Element(2, {20, 0, 10, 10}, quad)});
    const Mesh* mesh = batches[0].GetMesh();
    ASSERT_EQ(mesh->SubMeshCount(), 2u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 6u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 4u);
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 6u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 4u);
    std::vector<uint32_t> all;
    mesh->GetAllTriangles(all);
    ASSERT_EQ(all.size(), 12u);
    for (uint32_t index : all)
        EXPECT_LT(index, mesh->GetVertexCount());
}

TEST_F(CanvasBatchTest, MeshesHoldTheElementsInDepthMaterialTextureAndOrder)
{
    // Each element a quad of its own: the mesh's first vertex of every quad
    // tells which element went there. Ids from a few small ones up to ones
    // spread over the whole int range.
    std::mt19937 random(7);
    for (const int spread : {3, 1 << 12, 0x7FFFFFFF}) {
        std::vector<std::vector<UIVertex>> quads;
        std::vector<CanvasElement> elements;
        for (int i = 0; i < 400; ++i) {
            const float x = float(random() % 200), y = float(random() % 200);
            // The vertices are moved by 1000 per element while the rects stay crowded below 200
            // and overlap often. Element 7 at x 150 has its first corner at 7150, and 7150 / 1000
            // cut to an int gives 7 again. Growing the outer vector moves the inner ones, which
            // keep their storage, so earlier elements' pointers stay valid.
            quads.push_back(Quads(1, x + float(i) * 1000, y, 10));
            // A spread of 3 gives 1 to 3, 4096 gives -2048 to 2047, and the largest about a
            // billion either way, so negative ids must sort correctly too.
            const auto id = [&] { return int(random() % uint32_t(spread)) - (spread > 3 ? spread / 2 : -1); };
            CanvasElement e = Element(id(), {x, y, 10, 10}, quads.back(), id());
            // Material 0 would not be drawn, and the mesh would hold fewer quads than the loop
            // below reads.
            if (e.material == 0)
                e.material = 1;
            e.orderIndex = id();
            elements.push_back(e);
        }
        // The pairwise depths keep the expected order independent of the depth code under test.
        const std::vector<int> depths = PairwiseDepths(elements);
        std::vector<int> expected(elements.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i);
        // Elements that tie in all four keys must stay in list order, which is why the sort is
        // stable.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const CanvasElement &ea = elements[size_t(a)], &eb = elements[size_t(b)];
            const auto key = [&](const CanvasElement& e, int i) {
                return std::make_tuple(depths[size_t(i)], e.material, e.texture, e.orderIndex);
            };
            return key(ea, a) < key(eb, b);
        });
        // Called directly, because the fixture's Build would overwrite the random order indices.
        BuildCanvasBatches(elements.data(), int(elements.size()), batches, 1.0f);
        const VertexData& data = batches[0].GetMesh()->GetVertexData();
        std::vector<int> placed;
        for (size_t q = 0; q < elements.size(); ++q)
            placed.push_back(int(At<Vector3f>(data, kChannelVertex, int(4 * q)).x / 1000));
        EXPECT_EQ(placed, expected) << "ids spread over " << spread;
    }
}

TEST_F(CanvasBatchTest, VerticesGoToCanvasSpaceWithTheirTint)
{
    CanvasElement e = Element(1, {0, 0, 10, 10}, quad);
    // Vertex 2 is at (10, 10), so its x becomes 10 x 2 + 100 = 120 and its y 10 x 2 = 20.
    e.matrix.MakeScale(Vector3f(2, 2, 2));
    e.matrix.Get(0, 3) = 100;
    e.color = ColorRGBA(0.5f, 1, 1, 1);
    e.alpha = 0.5f;
    Build({e}, 0.5f);
    const Mesh* mesh = batches[0].GetMesh();
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    const VertexData& data = mesh->GetVertexData();
    const Vector3f p = At<Vector3f>(data, kChannelVertex, 2);
    EXPECT_FLOAT_EQ(p.x, 120.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f);
    const Vector3f n = At<Vector3f>(data, kChannelNormal, 2);
    EXPECT_FLOAT_EQ(n.z, -1.0f) << "normals keep their length under a uniform scale";
    // The tangent keeps its length as well, and its w, a sign, is not scaled.
    const Vector4f t = At<Vector4f>(data, kChannelTangent, 2);
    EXPECT_FLOAT_EQ(t.x, 1.0f);
    EXPECT_FLOAT_EQ(t.w, -1.0f);
    const ColorRGBA32 c = At<ColorRGBA32>(data, kChannelColor, 2);
    // Red is the lowest byte: 255 x 0.5 = 127.5 rounds to 128.
    EXPECT_EQ(c.rgba & 0xFF, 128u);
    // 255 x 128/255 x 0.5 (group alpha) = 64.
    EXPECT_EQ(c.rgba >> 24, 64u);
    EXPECT_FLOAT_EQ(At<Vector2f>(data, kChannelUV, 2).x, 1.0f);
}

TEST_F(CanvasBatchTest, CanvasAlphaStepsInWholeBytes)
{
    struct Case {
        float alpha;
        // The bytes are rounded to the nearest: 127.5 gives 128 and 63.75 gives 64, where cutting
        // off would give 127 and 63.
        uint32_t byte;
    } cases[] = {{1.0f, 255}, {0.5f, 128}, {0.25f, 64}, {0.0f, 0}};
    for (const Case& c : cases) {
        Build({Element(1, {0, 0, 10, 10}, quad)}, c.alpha);
        const ColorRGBA32 colour = At<ColorRGBA32>(batches[0].GetMesh()->GetVertexData(), kChannelColor, 0);
        EXPECT_EQ(colour.rgba >> 24, c.byte) << c.alpha;
    }
}

TEST_F(CanvasBatchTest, BatchesSplitAtTheVertexLimitAndRefuseOversizedRuns)
{
    LogCapture log;
    const std::vector<UIVertex> big = Quads(10000, 0, 0, 1);  // 40,000 vertices
    // Together the two have 80,000 vertices, more than 16-bit indices can reach, so the second
    // gets a batch of its own. That is normal and logs nothing.
    Build({Element(1, {0, 0, 10, 10}, big), Element(2, {20, 0, 10, 10}, big)});
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].GetRunCount(), 1);
    EXPECT_EQ(batches[1].GetRunCount(), 1);
    EXPECT_EQ(batches[1].GetMesh()->GetVertexCount(), 40000u);
    EXPECT_TRUE(log.Entries().empty());

    const std::vector<UIVertex> huge = Quads(17500, 0, 0, 1);  // 70,000 vertices
    Build({Element(1, {0, 0, 10, 10}, huge)});
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Canvas element contains more than 65535 vertices. This is not supported");
    const CanvasBatch* refused = nullptr;
    // Batches of the earlier build can remain in the container without runs, so the refused one is
    // found by its run count and not by an assumed index.
    for (auto& [index, batch] : batches)
        if (batch.GetRunCount() != 0)
            refused = &batch;
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetMesh()->GetVertexCount(), 0u);
    EXPECT_FALSE(refused->HasSubMesh(0)) << "its run lists no geometry to draw";
    // Nothing is checked afterwards: drawing a run without a submesh just has to return.
    refused->DrawRun(0);
}

TEST_F(CanvasBatchTest, NestedCanvasesAreRunsOfTheirOwn)
{
    // The nested rect ends at 15 and the last element starts at 12, past the first one's edge at
    // 10. The depths are therefore 0, 1 and 2; without the nested canvas the two elements would
    // share one run.
    CanvasElement nested;
    nested.isNestedCanvas = true;
    nested.rect = Rectf(5, 5, 10, 10);
    // Over the first element and under the last: drawn between them.
    Build({Element(1, {0, 0, 10, 10}, quad), nested, Element(1, {12, 12, 10, 10}, quad)});
    const CanvasBatch& batch = batches[0];
    ASSERT_EQ(batch.GetRunCount(), 3);
    EXPECT_TRUE(batch.GetRun(1).nestedCanvas);
    EXPECT_EQ(batch.GetRun(1).material, 0);
    // The nested run has no geometry but still takes a number, so the last run's submesh is 2 and
    // not 1.
    EXPECT_FALSE(batch.HasSubMesh(1));
    EXPECT_TRUE(batch.HasSubMesh(2));

    // An empty list empties every batch but keeps its place.
    Build({});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].GetRunCount(), 0);
    EXPECT_EQ(batches[0].GetMeshBounds().m_Extent.x, 0.0f);
}

}  // namespace
