// orvane-test: engine-api
// The image's settings and its stretched, nine-sliced, tiled and filled
// meshes, including degenerate sprites and rects.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/EngineApi/CanvasUI/graphics/ImageMesh.h"

namespace ImageMeshTests {

using namespace OrvaneEngine;
using namespace OrvaneEngine::CanvasUI;

// For coordinates that come out of several float operations; values expected to be practically
// exact use EXPECT_FLOAT_EQ instead.
constexpr float kTolerance = 1e-4f;

// No border or padding is set, and the inner UVs equal the outer ones. A test that adds a border
// and checks UVs has to set innerUV to match.
ImageSpriteGeometry PlainSprite(float width, float height)
{
    ImageSpriteGeometry sprite;
    sprite.present = true;
    sprite.size = {width, height};
    sprite.outerUV = {0.0f, 0.0f, 1.0f, 1.0f};
    sprite.innerUV = {0.0f, 0.0f, 1.0f, 1.0f};
    return sprite;
}

// pixelsPerUnit keeps its default, under which one sprite pixel covers one rect unit: a 30 pixel
// tile is 30 units wide in the tests below.
ImageMeshInput InputFor(ImageSpriteGeometry sprite, Rect rect, ImageDrawMode mode)
{
    ImageMeshInput input;
    input.sprite = sprite;
    input.rect = rect;
    input.settings.set_drawMode(mode);
    return input;
}

// Catches NaN and infinity from divisions by a zero size or scale. An empty list passes, since
// drawing nothing is a valid result for degenerate input.
void ExpectAllFinite(const ImageMesh::VertexList& list)
{
    for (const OrvaneEngine::UIVertex& v : list) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << v.position.x << ", " << v.position.y;
        EXPECT_TRUE(std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y));
    }
}

TEST(ImageSettingsRules, FillFractionClampsAndRepeatsChangeNothing)
{
    ImageSettings s;
    EXPECT_FALSE(s.set_fillFraction(1.5f));  // clamps to the stored 1
    EXPECT_FLOAT_EQ(s.get_fillFraction(), 1.0f);
    // Setters return whether the stored value changed. Here -2 clamps to 0, which differs from the
    // stored 1; setting 0 again then returns false.
    EXPECT_TRUE(s.set_fillFraction(-2.0f));
    EXPECT_FLOAT_EQ(s.get_fillFraction(), 0.0f);
    EXPECT_FALSE(s.set_fillFraction(0.0f));
    // NaN must be ignored and the old 0 kept, because a stored NaN would spread into the vertex
    // positions.
    EXPECT_FALSE(s.set_fillFraction(std::nanf("")));
    EXPECT_FLOAT_EQ(s.get_fillFraction(), 0.0f);
}

TEST(ImageSettingsRules, ChangingFillMethodResetsStart)
{
    ImageSettings s;
    EXPECT_TRUE(s.set_fillStart(3));
    // The meaning of a start index depends on the method, and 3 does not exist for Horizontal, so
    // changing the method puts it back to 0.
    EXPECT_TRUE(s.set_fillMethod(ImageFillMethod::Horizontal));
    EXPECT_EQ(s.get_fillStart(), 0);
    s.set_fillStart(1);
    // Setting the same method again is no change, so the chosen start must survive.
    EXPECT_FALSE(s.set_fillMethod(ImageFillMethod::Horizontal));
    EXPECT_EQ(s.get_fillStart(), 1);
}

TEST(ImageSettingsRules, LoadedFillIsRepaired)
{
    struct Case {
        ImageFillMethod method;
        int start;
        float fraction;
        int expectedStart;
        float expectedFraction;
    };
    // A start outside the method's range goes to 0 and is not clamped to the nearest valid one:
    // Vertical turns 2 into 0 and RadialHalf turns 4 into 0, while Horizontal keeps 1 and
    // RadialFull keeps 3. Fractions are clamped, so 2 becomes 1 and -1 becomes 0.
    const Case cases[] = {
        {ImageFillMethod::Vertical, 2, 0.5f, 0, 0.5f},   {ImageFillMethod::Horizontal, 1, 2.0f, 1, 1.0f},
        {ImageFillMethod::RadialFull, 3, -1.0f, 3, 0.0f}, {ImageFillMethod::RadialHalf, 4, 0.5f, 0, 0.5f},
        {ImageFillMethod::RadialQuarter, -1, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        ImageSettings s;
        s.LoadFill(c.method, c.start, c.fraction);
        // The repair belongs to this step, so the getters are read after it.
        s.OnAfterDeserialize();
        EXPECT_EQ(s.get_fillStart(), c.expectedStart) << static_cast<int>(c.method) << " " << c.start;
        EXPECT_FLOAT_EQ(s.get_fillFraction(), c.expectedFraction);
    }
}

TEST(ImageMeshDrawing, NoSpriteDrawsTheWhiteBaseQuad)
{
    ImageMeshInput input;
    // Spans x from -10 to 10 and y from -5 to 5. Quads run lower left, upper left, upper right,
    // lower right, so vertex 1 has the top y and vertex 3 the right x. Later tests index vertices
    // by this order.
    input.rect = {-10.0f, -5.0f, 20.0f, 10.0f};
    ImageMesh::VertexList list;
    ImageMesh::Append(input, list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_FLOAT_EQ(list[1].position.y, 5.0f);
    EXPECT_FLOAT_EQ(list[1].uv0.y, 1.0f);
    EXPECT_FLOAT_EQ(list[3].position.x, 10.0f);
    EXPECT_FLOAT_EQ(list[3].uv0.x, 1.0f);
}

TEST(ImageMeshDrawing, DrawingRectKeepsAspectAndPadding)
{
    ImageMeshInput square = InputFor(PlainSprite(200.0f, 100.0f), {0.0f, 0.0f, 100.0f, 100.0f}, ImageDrawMode::Stretched);
    // The result holds left, bottom, right and top in x, y, z and w. A 2:1 sprite in a 100 × 100
    // rect keeps the width of 100 and gets a height of 50; the spare 50 is split evenly, so the
    // bottom lies at 25.
    const Vector4 d = ImageMesh::GetDrawingRect(square, true);
    EXPECT_FLOAT_EQ(d.z - d.x, 100.0f);
    EXPECT_FLOAT_EQ(d.w - d.y, 50.0f);
    EXPECT_FLOAT_EQ(d.y, 25.0f);

    ImageSpriteGeometry padded = PlainSprite(100.0f, 100.0f);
    // Padding scales with the rect: 10 of the sprite's 100 pixels is a tenth, which makes 20 in a
    // rect 200 wide.
    padded.padding = {10.0f, 0.0f, 0.0f, 0.0f};
    ImageMeshInput wide = InputFor(padded, {0.0f, 0.0f, 200.0f, 100.0f}, ImageDrawMode::Stretched);
    EXPECT_FLOAT_EQ(ImageMesh::GetDrawingRect(wide, false).x, 20.0f);
}

TEST(ImageMeshDrawing, ZeroSizedSpritesAndScalesNeverGiveNaN)
{
    ImageSpriteGeometry empty = PlainSprite(0.0f, 0.0f);
    empty.padding = {5.0f, 5.0f, 5.0f, 5.0f};
    empty.border = {4.0f, 4.0f, 4.0f, 4.0f};
    // Only the height is zero here, so ratios such as width over height fail differently from the
    // sprite that is empty on both axes.
    ImageSpriteGeometry flat = PlainSprite(50.0f, 0.0f);
    flat.border = {4.0f, 0.0f, 4.0f, 0.0f};
    const Rect rects[] = {{0.0f, 0.0f, 100.0f, 50.0f}, {0.0f, 0.0f, 100.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    // A scale of 0 and an infinite one are included because border and tile sizes are derived from
    // this value.
    const float scales[] = {0.0f, 1.0f, INFINITY};
    for (const ImageSpriteGeometry& sprite : {empty, flat}) {
        for (const Rect& rect : rects) {
            for (float ppu : scales) {
                // Casts 0 to 3 to the draw modes, so a mode added later is not covered until this
                // bound is raised. With 2 sprites, 3 rects and 3 scales this makes 72 meshes.
                for (int mode = 0; mode < 4; ++mode) {
                    ImageMeshInput input = InputFor(sprite, rect, static_cast<ImageDrawMode>(mode));
                    input.pixelsPerUnit = ppu;
                    // Aspect keeping and a partial fill are both switched on so that their own
                    // divisions are exercised too.
                    input.settings.set_keepAspect(true);
                    input.settings.set_fillFraction(0.6f);
                    ImageMesh::VertexList list;
                    ImageMesh::Append(input, list);
                    ExpectAllFinite(list);
                }
            }
        }
    }
    ImageMeshInput input = InputFor(empty, {0.0f, 0.0f, 100.0f, 50.0f}, ImageDrawMode::Stretched);
    // Padding of 5 on a sprite of size 0 has no meaningful share, so it is ignored and the whole
    // rect is drawn.
    const Vector4 d = ImageMesh::GetDrawingRect(input, false);
    EXPECT_FLOAT_EQ(d.x, 0.0f);
    EXPECT_FLOAT_EQ(d.z, 100.0f);
    EXPECT_FLOAT_EQ(d.w, 50.0f);
    // A zero second argument gives 0 and not infinity.
    EXPECT_FLOAT_EQ(ImageMesh::PixelsPerUnit(100.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ImageMesh::PixelsPerUnit(-1.0f, -1.0f), 1.0f);
}

TEST(ImageMeshNineSlice, BordersShrinkToFitAndCentreCanBeLeftOut)
{
    ImageSpriteGeometry sprite = PlainSprite(100.0f, 100.0f);
    // The side borders need 30 + 30 = 60 units but the rect is 40 wide, so they shrink by 40/60 to
    // 20 each and the centre column has no width left. The vertical borders, 10 + 10, fit into 100
    // unchanged.
    sprite.border = {30.0f, 10.0f, 30.0f, 10.0f};
    sprite.innerUV = {0.3f, 0.1f, 0.7f, 0.9f};
    ImageMeshInput input = InputFor(sprite, {0.0f, 0.0f, 40.0f, 100.0f}, ImageDrawMode::NineSliced);
    ImageMesh::VertexList list;
    ImageMesh::Append(input, list);
    // Nine quads of four vertices: the centre column's quads are still emitted at zero width.
    ASSERT_EQ(list.size(), 36u);
    // Column by column from the left: the first column's quad, then the centre column's.
    EXPECT_NEAR(list[2].position.x, 20.0f, kTolerance);
    // Quad 3 is the first of the centre column, and its left and right edges both lie at x = 20.
    EXPECT_NEAR(list[12].position.x, 20.0f, kTolerance);
    EXPECT_NEAR(list[14].position.x, 20.0f, kTolerance);

    input.settings.set_drawCenter(false);
    // Append adds to the list it is given, so the first mesh has to go before the eight remaining
    // quads are counted.
    list.clear();
    ImageMesh::Append(input, list);
    EXPECT_EQ(list.size(), 32u);
}

TEST(ImageMeshTiles, LastColumnIsClippedWithItsShareOfTheUVs)
{
    ImageSpriteGeometry sprite = PlainSprite(30.0f, 100.0f);
    // Inner UVs that differ from the outer 0 to 1 show that the tiles sample the inner part.
    sprite.innerUV = {0.2f, 0.0f, 0.8f, 1.0f};
    ImageMeshInput input = InputFor(sprite, {0.0f, 0.0f, 100.0f, 100.0f}, ImageDrawMode::Tiled);
    ImageMesh::VertexList list;
    ImageMesh::Append(input, list);
    // A width of 100 holds three tiles of 30 and a remainder of 10, and the height fits exactly
    // once: four quads.
    ASSERT_EQ(list.size(), 16u);
    const float starts[] = {0.0f, 30.0f, 60.0f, 90.0f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(list[4 * i].position.x, starts[i], kTolerance);
    EXPECT_NEAR(list[14].position.x, 100.0f, kTolerance);
    // The last tile shows 10 of its 30 units, a third of the UV width 0.6, so it ends at 0.2 + 0.2
    // = 0.4. The full third tile, checked next, reaches 0.8.
    EXPECT_NEAR(list[14].uv0.x, 0.2f + 0.6f * 10.0f / 30.0f, kTolerance);
    EXPECT_NEAR(list[10].uv0.x, 0.8f, kTolerance);
}

TEST(ImageMeshTiles, TinyTilesAreCappedAtAboutAHundredPerAxis)
{
    // Without a cap this would ask for 10000 × 10000 tiles, or 400 million vertices.
    ImageMeshInput input = InputFor(PlainSprite(1.0f, 1.0f), {0.0f, 0.0f, 10000.0f, 10000.0f}, ImageDrawMode::Tiled);
    ImageMesh::VertexList list;
    ImageMesh::Append(input, list);
    const size_t tiles = list.size() / 4;
    EXPECT_GE(tiles, 100u * 100u);
    // The bounds leave room for one extra tile per axis, as a clipped last column or row would
    // add.
    EXPECT_LE(tiles, 101u * 101u);
    ExpectAllFinite(list);
}

TEST(ImageMeshTiles, BorderedTilesDrawEdgesAndCorners)
{
    ImageSpriteGeometry sprite = PlainSprite(30.0f, 30.0f);
    sprite.border = {10.0f, 10.0f, 10.0f, 10.0f};
    // Matches the border: 10/30 and 20/30 of the texture. The centre tile is then 10 units wide,
    // and the 40 - 20 = 20 units between the borders hold two of them per axis.
    sprite.innerUV = {1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3};
    ImageMeshInput input = InputFor(sprite, {0.0f, 0.0f, 40.0f, 40.0f}, ImageDrawMode::Tiled);
    ImageMesh::VertexList list;
    ImageMesh::Append(input, list);
    // 2 × 2 centre tiles, 2 rows × 2 sides, 2 columns × 2 sides, 4 corners.
    EXPECT_EQ(list.size(), 4u * (4 + 4 + 4 + 4));
    // The upper right corner last: from the inner to the outer texture edge.
    const OrvaneEngine::UIVertex& cornerStart = list[list.size() - 4];
    EXPECT_NEAR(cornerStart.position.x, 30.0f, kTolerance);
    EXPECT_NEAR(cornerStart.uv0.x, 2.0f / 3, kTolerance);
    // The last vertex is the quad's lower right one, so it lies on the rect's right edge and the
    // texture's outer edge.
    EXPECT_NEAR(list.back().position.x, 40.0f, kTolerance);
    EXPECT_NEAR(list.back().uv0.x, 1.0f, kTolerance);
}

ImageMeshInput FillInput(ImageFillMethod method, float fraction, bool clockwise, int start)
{
    ImageMeshInput input = InputFor(PlainSprite(100.0f, 100.0f), {0.0f, 0.0f, 10.0f, 10.0f}, ImageDrawMode::Filled);
    input.settings.set_fillMethod(method);
    // Follows set_fillMethod, and set_fillStart must do so as well: changing the method resets the
    // start to 0 and would discard a value set earlier.
    input.settings.set_fillFraction(fraction);
    input.settings.set_clockwiseFill(clockwise);
    input.settings.set_fillStart(start);
    return input;
}

ImageMesh::VertexList Filled(const ImageMeshInput& input)
{
    // A fresh list for each call, so vertex counts and indices belong to this one mesh.
    ImageMesh::VertexList list;
    ImageMesh::Append(input, list);
    return list;
}

void ExpectCorners(const ImageMesh::VertexList& list, const Vector2 (&expected)[4])
{
    // Guards the indexing below. A failed ASSERT leaves just this helper, and the calling test
    // goes on.
    ASSERT_EQ(list.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(list[i].position.x, expected[i].x, kTolerance) << "corner " << i;
        EXPECT_NEAR(list[i].position.y, expected[i].y, kTolerance) << "corner " << i;
    }
}

TEST(ImageMeshFill, TinyAndNearlyFullFractions)
{
    // A fraction of 0.0005 counts as nothing and draws no quad, while 0.9995 counts as full and
    // gives the uncut rect, with no sliver missing at the corner.
    EXPECT_TRUE(Filled(FillInput(ImageFillMethod::RadialQuarter, 0.0005f, true, 0)).empty());
    ExpectCorners(Filled(FillInput(ImageFillMethod::RadialQuarter, 0.9995f, false, 0)),
                  {{0.0f, 0.0f}, {0.0f, 10.0f}, {10.0f, 10.0f}, {10.0f, 0.0f}});
}

TEST(ImageMeshFill, RadialQuarterThirdCutsThirtyDegrees)
{
    // A quarter fill sweeps 90 degrees, so a third is 30 degrees and the cut meets the far edge at
    // tan 30° × 10 = 5.7735.
    const float h = 10.0f, k = 0.57735f * h;
    // Counter-clockwise the fill rises from the bottom edge about the lower left corner. The shape
    // is a triangle but stays a four-vertex quad, so the cut point (h, k) appears twice.
    ExpectCorners(Filled(FillInput(ImageFillMethod::RadialQuarter, 1.0f / 3, false, 0)),
                  {{0.0f, 0.0f}, {h, k}, {h, k}, {h, 0.0f}});
    // Clockwise it starts at the left edge instead, and the doubled cut point lies on the top
    // edge.
    ExpectCorners(Filled(FillInput(ImageFillMethod::RadialQuarter, 1.0f / 3, true, 0)),
                  {{0.0f, 0.0f}, {0.0f, h}, {k, h}, {k, h}});
}

TEST(ImageMeshFill, RadialFullQuarterFillsOneQuarter)
{
    for (bool clockwise : {true, false}) {
        const ImageMesh::VertexList list = Filled(FillInput(ImageFillMethod::RadialFull, 0.25f, clockwise, 0));
        // A quarter of the full circle fills one quadrant of the rect; the empty quadrants must
        // add no vertices.
        ASSERT_EQ(list.size(), 4u) << clockwise;
        float area = 0.0f;  // shoelace over the quad
        for (int i = 0; i < 4; ++i) {
            // The index wraps at 4 so that the last vertex joins the first and closes the outline.
            const Vector3 a = list[i].position, b = list[(i + 1) % 4].position;
            area += a.x * b.y - b.x * a.y;
        }
        // The sum is twice the signed area, and its sign depends on the winding, hence fabs and
        // the halving. A quarter of the 10 × 10 rect is 25.
        EXPECT_NEAR(std::fabs(area) / 2.0f, 25.0f, 1e-3f);
    }
}

TEST(ImageMeshFill, RadialHalfDrawsHalfOfTheFraction)
{
    // The rect is drawn as two halves, each covering 0.5 of the fraction. At 0.4 the first is
    // partly filled and the second adds nothing, giving one quad; at 0.75 the first is full and
    // the second half full, giving two.
    EXPECT_EQ(Filled(FillInput(ImageFillMethod::RadialHalf, 0.4f, true, 0)).size(), 4u);
    EXPECT_EQ(Filled(FillInput(ImageFillMethod::RadialHalf, 0.75f, true, 0)).size(), 8u);
}

TEST(ImageMeshFill, HorizontalFromTheRightTakesTheRightUVs)
{
    // Start 1 fills from the right: 0.25 of 10 units is 2.5, so the quad runs from 7.5 to 10. Its
    // UVs start at 0.75, so the picture is cut and not squeezed.
    ImageMeshInput input = FillInput(ImageFillMethod::Horizontal, 0.25f, true, 1);
    const ImageMesh::VertexList list = Filled(input);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_NEAR(list[0].position.x, 7.5f, kTolerance);
    EXPECT_NEAR(list[2].position.x, 10.0f, kTolerance);
    EXPECT_NEAR(list[0].uv0.x, 0.75f, kTolerance);
    EXPECT_NEAR(list[2].uv0.x, 1.0f, kTolerance);
}

TEST(ImageMeshHitMapping, SlicedAndTiledPointsMapIntoTheSprite)
{
    ImageSpriteGeometry sprite = PlainSprite(30.0f, 30.0f);
    sprite.border = {10.0f, 10.0f, 10.0f, 10.0f};
    const Rect rect{0.0f, 0.0f, 100.0f, 100.0f};
    ImageMeshInput sliced = InputFor(sprite, rect, ImageDrawMode::NineSliced);
    // The centre stretches 10 sprite pixels over the 80 units from 10 to 90, so x = 50 maps to 10
    // + 40/80 × 10 = 15.
    EXPECT_NEAR(ImageMesh::MapToSpritePixels(sliced, sprite, {50.0f, 5.0f}, rect).x, 15.0f, kTolerance);
    // Within the right border the distance to the edge is kept: 95 is 5 from the right, which is
    // pixel 30 - 5 = 25.
    EXPECT_NEAR(ImageMesh::MapToSpritePixels(sliced, sprite, {95.0f, 5.0f}, rect).x, 25.0f, kTolerance);
    ImageMeshInput tiled = InputFor(sprite, rect, ImageDrawMode::Tiled);
    // Past the left border of 10, x = 25 is 15 units into the tiles. One tile of 10 is taken off,
    // leaving 5, so the pixel is 10 + 5 = 15.
    EXPECT_NEAR(ImageMesh::MapToSpritePixels(tiled, sprite, {25.0f, 5.0f}, rect).x, 15.0f, kTolerance);

    // A tile length of 0 leaves the point where it is.
    ImageSpriteGeometry allBorder = PlainSprite(20.0f, 20.0f);
    // The borders use up the whole sprite, 20 - 10 - 10 = 0, and repeating by that length would
    // divide by zero.
    allBorder.border = {10.0f, 10.0f, 10.0f, 10.0f};
    ImageMeshInput degenerate = InputFor(allBorder, rect, ImageDrawMode::Tiled);
    const Vector2 mapped = ImageMesh::MapToSpritePixels(degenerate, allBorder, {50.0f, 50.0f}, rect);
    EXPECT_FLOAT_EQ(mapped.x, 50.0f);
    EXPECT_FLOAT_EQ(mapped.y, 50.0f);
    // Sprite and rect both have no size, so no particular point is expected, just finite
    // coordinates.
    ImageMeshInput stretched = InputFor(PlainSprite(0.0f, 0.0f), {0.0f, 0.0f, 0.0f, 0.0f}, ImageDrawMode::Stretched);
    const Vector2 flat = ImageMesh::MapToSpritePixels(stretched, stretched.sprite, {3.0f, 4.0f}, stretched.rect);
    EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y));
}

}  // namespace ImageMeshTests
