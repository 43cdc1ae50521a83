// orvane-test: game-scripts
// The sprite fill engine: quad counts and corners of each fill type,
// mirroring of borders and texture columns, radial and linear partial fills,
// minimum sizes, tiled fills and their cut tiles, the vertex limit of huge
// tiled widgets, and non-finite inputs (nothing drawn, one error).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "PelkTestScene.h"
#include "PelkTestSprite.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/UIToolkit/UI/PelkSpriteBase.h"

namespace PelkSpriteBaseTests {

namespace OE = OrvaneEngine;
using OE::Rect;
using OE::Vector2;
using OE::Vector3;
using OE::Vector4;
using Pelk::EdgeFill;
using Pelk::FillSweep;
using Pelk::MirrorMode;
using Pelk::SpriteType;

using FillProbe = PelkTests::PelkTestSprite;

// One fill's output read back quad by quad.
struct Filled {
    // The three lists run in parallel: entry i of each belongs to vertex i, and four consecutive
    // vertices make one quad.
    Pelk::BufferList<Vector3>* positions = Pelk::BufferList<Vector3>::New();
    Pelk::BufferList<Vector2>* uvs = Pelk::BufferList<Vector2>::New();
    Pelk::BufferList<OE::Color32>* colors = Pelk::BufferList<OE::Color32>::New();

    int Quads() const { return positions->size / 4; }
    // Corner 0 and corner 2 of quad q: (x0, y0, x1, y1).
    Vector4 QuadRect(int q) const
    {
        // Corners 0 and 2 lie on a diagonal, so they describe a quad fully only while its sides
        // follow the axes. Quads cut by a radial fill need their area checked instead.
        const Vector3 a = (*positions)[q * 4], c = (*positions)[q * 4 + 2];
        return {a.x, a.y, c.x, c.y};
    }
    Vector4 QuadUVs(int q) const
    {
        // The corners are not sorted, so a mirrored quad reads back with its first coordinate
        // larger than its second, as in {1.0, 0, 0.8, 0}.
        const Vector2 a = (*uvs)[q * 4], c = (*uvs)[q * 4 + 2];
        return {a.x, a.y, c.x, c.y};
    }
    bool AllFinite() const
    {
        // The loop runs over the positions and reads the uvs at the same index, so it needs at
        // least as many uvs as positions. The z coordinate is not looked at, and empty output
        // counts as finite.
        for (int i = 0; i < positions->size; ++i)
            if (!std::isfinite((*positions)[i].x) || !std::isfinite((*positions)[i].y) ||
                !std::isfinite((*uvs)[i].x) || !std::isfinite((*uvs)[i].y))
                return false;
        return true;
    }
};

::testing::AssertionResult SameRect(Vector4 got, Vector4 want)
{
    // The tolerance is absolute and applies to each component. A NaN component makes its
    // comparison false, so it is reported as a difference.
    const float e = 1e-4f;
    if (std::abs(got.x - want.x) < e && std::abs(got.y - want.y) < e && std::abs(got.z - want.z) < e &&
        std::abs(got.w - want.w) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                         << ") instead of (" << want.x << ", " << want.y << ", " << want.z << ", "
                                         << want.w << ")";
}

// Tests set a probe's fields, call Fill and read the quads back. Fill goes straight to FillQuads,
// so the fields count at once, without a frame in between.
class SpriteFill : public PelkTestScene::Scene {
protected:
    // A 100 x 100 probe centred on its origin (x and y from -50 to 50) over
    // a 100 x 100 texture.
    FillProbe* Probe()
    {
        // A new object per call gives table-driven tests default fields in each round. Its name is
        // what the console tests look for in the logged errors.
        FillProbe* probe = RaceTests::Add<FillProbe>(RaceTests::NewObject("Probe", Root("Top")));
        probe->spriteTexture = OE::Texture2D::New(100, 100);
        return probe;
    }
    // The whole texture outside, inner from 0.1 to 0.9 by default.
    static Filled Fill(FillProbe* probe, Rect inner = Rect(0.1f, 0.1f, 0.8f, 0.8f))
    {
        // New lists for each fill keep the quads of an earlier one out of the counts. The inner
        // rectangle is x, y, width, height, so the default 0.1 and 0.8 end at 0.9.
        Filled out;
        probe->FillQuads(out.positions, out.uvs, out.colors, Rect(0, 0, 1, 1), inner);
        return out;
    }
};

// Without borders the hidden centre has no effect and the whole sprite is one quad. One border on
// a single side is enough for the full grid of 3 x 3, in which the columns or rows without a
// border have no extent but are still counted: {0, 0, 5, 0} gives 9.
TEST_F(SpriteFill, SlicedSpritesDrawOneQuadWithoutBordersAndEightWithAHiddenCentre)
{
    const struct {
        Vector4 border;
        EdgeFill centre;
        int quads;
    } cases[] = {
        {{0, 0, 0, 0}, EdgeFill::Hidden, 1},
        {{0, 0, 0, 0}, EdgeFill::Stretched, 1},
        {{10, 10, 10, 10}, EdgeFill::Hidden, 8},
        {{10, 10, 10, 10}, EdgeFill::Stretched, 9},
        {{0, 0, 5, 0}, EdgeFill::Stretched, 9},
    };
    for (const auto& c : cases)
    {
        FillProbe* probe = Probe();
        probe->spriteType = SpriteType::NineSlice;
        probe->spriteBorder = c.border;
        probe->centerType = c.centre;
        const Filled out = Fill(probe);
        EXPECT_EQ(out.Quads(), c.quads) << "border " << c.border.x << ", centre " << static_cast<int>(c.centre);
        // Positions, uvs and colours must grow together, since one index addresses all three.
        EXPECT_EQ(out.uvs->size, out.positions->size);
        EXPECT_EQ(out.colors->size, out.positions->size);
    }
}

TEST_F(SpriteFill, MirroringXSwapsTheBorderWidthsAndTheTextureColumns)
{
    FillProbe* probe = Probe();
    probe->spriteType = SpriteType::NineSlice;
    // Unequal widths, 10 on the left and 20 on the right, make a swap visible. The borders along y
    // are 0, so rows 0 and 2 have no height and their quads start and end at the same y.
    probe->spriteBorder = Vector4(10, 0, 20, 0);
    // The inner part runs from 0.1 to 0.8 in x, which leaves the texture columns 0 to 0.1 on the
    // left and 0.8 to 1 on the right.
    const Rect inner(0.1f, 0.0f, 0.7f, 1.0f);
    // Column i's quads come three at a time (rows 0..2).
    const Filled plain = Fill(probe, inner);
    ASSERT_EQ(plain.Quads(), 9);
    // A quad's index is column * 3 + row: 0 is the left column's bottom row, 6 the right column's
    // bottom row and 2 the left column's top row.
    EXPECT_TRUE(SameRect(plain.QuadRect(0), {-50, -50, -40, -50}));
    EXPECT_TRUE(SameRect(plain.QuadRect(6), {30, -50, 50, -50}));
    EXPECT_TRUE(SameRect(plain.QuadUVs(0), {0.0f, 0, 0.1f, 0}));
    EXPECT_TRUE(SameRect(plain.QuadUVs(6), {0.8f, 0, 1.0f, 0}));

    probe->mirror = MirrorMode::MirrorX;
    const Filled mirrored = Fill(probe, inner);
    ASSERT_EQ(mirrored.Quads(), 9);
    EXPECT_TRUE(SameRect(mirrored.QuadRect(0), {-50, -50, -30, -50})) << "the right border now on the left";
    EXPECT_TRUE(SameRect(mirrored.QuadRect(6), {40, -50, 50, -50}));
    // The u values also run backwards within the column, from 1.0 to 0.8. Swapping the columns
    // alone would leave each border's picture unmirrored.
    EXPECT_TRUE(SameRect(mirrored.QuadUVs(0), {1.0f, 0, 0.8f, 0}));
    EXPECT_TRUE(SameRect(mirrored.QuadUVs(6), {0.1f, 0, 0.0f, 0}));
    // The rows keep their order: y is not mirrored.
    EXPECT_TRUE(SameRect(mirrored.QuadRect(2), {-50, 50, -30, 50}));
}

TEST_F(SpriteFill, DrawingUVsFollowTheMirrorMode)
{
    FillProbe* probe = Probe();
    // As corners this is (0.25, 0.5) to (0.75, 0.75). Mirroring along an axis exchanges the two
    // ends on that axis and leaves the other axis alone.
    probe->fullUV = Rect(0.25f, 0.5f, 0.5f, 0.25f);
    const struct {
        MirrorMode mode;
        Vector4 uvs;
    } cases[] = {
        {MirrorMode::NoMirror, {0.25f, 0.5f, 0.75f, 0.75f}},
        {MirrorMode::MirrorX, {0.75f, 0.5f, 0.25f, 0.75f}},
        {MirrorMode::MirrorY, {0.25f, 0.75f, 0.75f, 0.5f}},
        {MirrorMode::MirrorBoth, {0.75f, 0.75f, 0.25f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        probe->mirror = c.mode;
        EXPECT_TRUE(SameRect(probe->GetDrawingUVs(), c.uvs)) << static_cast<int>(c.mode);
    }
}

// On the 100 units of the probe, a linear fill of 0.25 covers 25 units: from -50 to -25, or from
// 25 to 50 when inverted. Amounts very near 0 or 1 must not leave slivers: 0.0005 draws nothing
// and 0.9995 round a corner draws the plain quad.
TEST_F(SpriteFill, PartialFillsKeepTheirPart)
{
    const struct {
        FillSweep sweep;
        float amount;
        bool invert;
        std::vector<Vector4> quads;
        const char* what;
    } cases[] = {
        {FillSweep::Arc360, 0.25f, false, {{-50, 0, 0, 50}}, "a quarter: the upper left quarter whole"},
        {FillSweep::Arc360, 1.0f, false, {{-50, -50, 50, 50}}, "full: the plain quad"},
        {FillSweep::Arc90, 0.9995f, false, {{-50, -50, 50, 50}}, "nearly full round a corner: whole"},
        {FillSweep::AlongX, 0.25f, true, {{25, -50, 50, 50}}, "inverted along x: the right part"},
        {FillSweep::AlongX, 0.25f, false, {{-50, -50, -25, 50}}, "along x: the left part"},
        {FillSweep::AlongY, 0.5f, false, {{-50, -50, 50, 0}}, "along y: the lower half"},
        {FillSweep::Arc360, 0.0005f, false, {}, "below 0.001: nothing"},
    };
    for (const auto& c : cases)
    {
        FillProbe* probe = Probe();
        probe->spriteType = SpriteType::Partial;
        probe->set_fillDirection(c.sweep);
        probe->SetFillAmount(c.amount);
        probe->SetInvertFill(c.invert);
        const Filled out = Fill(probe);
        // The count is asserted before the loop because QuadRect would otherwise read past the end
        // of a shorter output.
        ASSERT_EQ(out.Quads(), static_cast<int>(c.quads.size())) << c.what;
        for (size_t q = 0; q < c.quads.size(); ++q)
            EXPECT_TRUE(SameRect(out.QuadRect(static_cast<int>(q)), c.quads[q])) << c.what;
    }
}

TEST_F(SpriteFill, ARadialFillPastAQuarterCutsTheNextQuarterAlongItsDiagonal)
{
    FillProbe* probe = Probe();
    probe->spriteType = SpriteType::Partial;
    // 0.375 of the circle is 1.5 quarters, hence one whole quarter and one cut in half. The sweep
    // stays at its default, Arc360.
    probe->SetFillAmount(0.375f);
    const Filled out = Fill(probe);
    // The lower left quarter (q = 0) cut at 45 degrees, then the upper left
    // one (q = 1) whole.
    ASSERT_EQ(out.Quads(), 2);
    EXPECT_TRUE(SameRect(out.QuadRect(1), {-50, 0, 0, 50}));
    // The cross products of successive corners add up to twice the signed area. This also holds
    // when two corners coincide, as in a triangle stored as a quad, and the absolute value below
    // drops the winding.
    float area = 0;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 a = (*out.positions)[i], b = (*out.positions)[(i + 1) % 4];
        area += a.x * b.y - b.x * a.y;
        // Together the two limits hold each corner inside the lower left quarter, which the area
        // alone would not show.
        EXPECT_LE(a.x, 1e-4f);
        EXPECT_LE(a.y, 1e-4f);
    }
    EXPECT_NEAR(std::abs(area) / 2, 1250.0f, 1.0f) << "half of the 50 x 50 quarter";
}

// For example, 0.625 of the circle is two whole quarters of 2500 and half of a third, 6250 in all.
// Arc90 at 0.5 cuts the whole square along its diagonal, 5000. Inverting changes which part is
// drawn but not how much.
TEST_F(SpriteFill, RadialFillsAtEighthsCoverTheirShareOfTheSquare)
{
    // At odd eighths the last quarter is cut along its diagonal, so the
    // area drawn is exactly the fill amount's share (of 100 x 100).
    const struct {
        FillSweep sweep;
        float amount;
    } cases[] = {
        {FillSweep::Arc360, 0.125f}, {FillSweep::Arc360, 0.375f}, {FillSweep::Arc360, 0.625f},
        {FillSweep::Arc360, 0.875f}, {FillSweep::Arc90, 0.5f},
    };
    for (const auto& c : cases)
        for (bool invert : {false, true})
        {
            FillProbe* probe = Probe();
            probe->spriteType = SpriteType::Partial;
            probe->set_fillDirection(c.sweep);
            probe->SetFillAmount(c.amount);
            probe->SetInvertFill(invert);
            const Filled out = Fill(probe);
            float area = 0;
            for (int q = 0; q < out.Quads(); ++q)
            {
                float twice = 0;
                for (int i = 0; i < 4; ++i)
                {
                    const Vector3 a = (*out.positions)[q * 4 + i], b = (*out.positions)[q * 4 + (i + 1) % 4];
                    twice += a.x * b.y - b.x * a.y;
                }
                // The absolute value is taken per quad, so quads of opposite winding cannot cancel
                // out, and overlapping ones would show up as too much area.
                area += std::abs(twice) / 2;
            }
            EXPECT_NEAR(area, c.amount * 10000.0f, 1.0f)
                << "sweep " << static_cast<int>(c.sweep) << ", amount " << c.amount << ", inverted " << invert;
            EXPECT_TRUE(out.AllFinite());
        }
}

TEST_F(SpriteFill, MinimumSizesComeFromTheBordersOfSlicedSpritesOnly)
{
    // Opposite borders are added, scaled by the pixel size and made an even number of at least 2.
    // So 3 + 4 = 7 gives 8, the same at pixel size 2 gives 14, 0.5 + 2 gives 2, and a negative sum
    // gives 2. A sum of 6e9 does not fit an int and ends at 2147483646, the largest even one.
    const struct {
        SpriteType type;
        Vector4 border;
        float pixelSize;
        int minWidth, minHeight;
    } cases[] = {
        {SpriteType::NineSlice, {3, 1, 4, 1}, 1.0f, 8, 2},
        {SpriteType::NineSliceMixed, {3, 5, 4, 5}, 1.0f, 8, 10},
        {SpriteType::NineSlice, {3, 0, 4, 0}, 2.0f, 14, 2},
        {SpriteType::NineSlice, {0.5f, 0, 2.0f, 0}, 1.0f, 2, 2},
        {SpriteType::Whole, {30, 30, 40, 40}, 1.0f, 2, 2},
        {SpriteType::NineSlice, {-30, 0, -40, 0}, 1.0f, 2, 2},
        {SpriteType::NineSlice, {3e9f, 0, 3e9f, 0}, 1.0f, 2147483646, 2},
    };
    for (const auto& c : cases)
    {
        FillProbe* probe = Probe();
        probe->spriteType = c.type;
        probe->spriteBorder = c.border;
        probe->spritePixelSize = c.pixelSize;
        EXPECT_EQ(Pelk::PelkWidget::CallGetMinWidth(probe), c.minWidth) << c.border.x << " + " << c.border.z;
        EXPECT_EQ(Pelk::PelkWidget::CallGetMinHeight(probe), c.minHeight);
    }
}

TEST_F(SpriteFill, TiledSpritesCutTheirLastTilesAndSkipTilesUnderTwoUnits)
{
    FillProbe* probe = Probe();
    probe->spriteType = SpriteType::Repeat;
    // A 30 x 40 texel tile over 100 x 100: columns 30, 30, 30, 10 and rows 40, 40, 20.
    const Filled out = Fill(probe, Rect(0.0f, 0.0f, 0.3f, 0.4f));
    // Tiles come row by row, four to a row, so quad 3 ends the first row and quad 11 is the last
    // one, cut both ways.
    ASSERT_EQ(out.Quads(), 12);
    EXPECT_TRUE(SameRect(out.QuadRect(3), {40, -50, 50, -10}));
    // A cut tile shows only the matching part of the texture, not the whole tile squeezed: 10 of
    // 30 units leave 0.1 of 0.3 in u. In quad 11, 20 of 40 units leave 0.2 of 0.4 in v.
    EXPECT_TRUE(SameRect(out.QuadUVs(3), {0, 0, 0.1f, 0.4f})) << "a third of the tile's width";
    EXPECT_TRUE(SameRect(out.QuadRect(11), {40, 30, 50, 50}));
    EXPECT_TRUE(SameRect(out.QuadUVs(11), {0, 0, 0.1f, 0.2f}));

    // The width alone rules this tile out, although it is 50 units high.
    EXPECT_EQ(Fill(probe, Rect(0.0f, 0.0f, 0.019f, 0.5f)).Quads(), 0) << "a tile 1.9 units wide";
    // The tile's size in units comes from the texture's size in pixels, so without a texture there
    // is nothing to repeat.
    probe->spriteTexture = nullptr;
    EXPECT_EQ(Fill(probe, Rect(0.0f, 0.0f, 0.3f, 0.4f)).Quads(), 0) << "no texture";
}

TEST_F(SpriteFill, MixedSlicingRepeatsTheCentreAndTheEdgesAlongTheirOwnAxis)
{
    // The right and bottom edges keep their default fill, which draws one quad each.
    FillProbe* probe = Probe();
    probe->spriteType = SpriteType::NineSliceMixed;
    probe->spriteBorder = Vector4(10, 10, 10, 10);
    probe->centerType = EdgeFill::Repeated;
    probe->leftEdgeFill = EdgeFill::Repeated;
    probe->topEdgeFill = EdgeFill::Hidden;
    // Inner rectangle 0.1..0.9: a 80 x 80 texel tile; make it 20 x 20.
    const Filled out = Fill(probe, Rect(0.1f, 0.1f, 0.2f, 0.2f));
    // Corners 4, centre 4 x 4 (80 / 20), left edge 4 rows, right and bottom
    // one quad each, top hidden.
    EXPECT_EQ(out.Quads(), 4 + 16 + 4 + 1 + 1);
    EXPECT_TRUE(out.AllFinite());
    // The left column's pieces: corner, four tiles of the edge, corner.
    EXPECT_TRUE(SameRect(out.QuadRect(1), {-50, -40, -40, -20}));
    EXPECT_TRUE(SameRect(out.QuadRect(4), {-50, 20, -40, 40}));
}

TEST_F(SpriteFill, AHugeTiledWidgetStopsBelowTheVertexLimitWithOneError)
{
    ConsoleCapture console;
    for (SpriteType type : {SpriteType::Repeat, SpriteType::NineSliceMixed})
    {
        FillProbe* probe = Probe();
        // The inner rectangle below makes a tile of 2 x 2 units, so covering this widget would
        // take about 100000 x 100000 tiles.
        probe->SetSize(200000, 200000);
        probe->spriteType = type;
        probe->spriteBorder = Vector4(1, 1, 1, 1);
        probe->centerType = EdgeFill::Repeated;
        probe->leftEdgeFill = EdgeFill::Repeated;
        const Filled out = Fill(probe, Rect(0.0f, 0.0f, 0.02f, 0.02f));
        EXPECT_LT(out.positions->size, Pelk::UIDrawCall::kMaxVertices);
        // The fill must go on to the last whole quad that fits under the limit, and the remainder
        // check shows that no quad was cut short.
        EXPECT_GE(out.positions->size, Pelk::UIDrawCall::kMaxVertices - 4);
        EXPECT_EQ(out.positions->size % 4, 0);
    }
    // One capture spans both rounds, so 2 means one error per widget and not one per skipped tile.
    EXPECT_EQ(ConsoleCapture::Count(Pelk::PelkSpriteBase::kVertexLimitText), 2u) << console.Text();
    EXPECT_EQ(ConsoleCapture::Count("Probe"), 2u);
}

TEST_F(SpriteFill, NonFiniteInputsDrawNothingAndLogOneErrorNamingTheSprite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        SpriteType type;
        Vector4 border;
        Rect inner;
        const char* what;
    } cases[] = {
        {SpriteType::NineSlice, {nan, 0, 0, 0}, Rect(0.1f, 0.1f, 0.8f, 0.8f), "a NaN border"},
        {SpriteType::NineSliceMixed, {0, inf, 0, 0}, Rect(0.1f, 0.1f, 0.8f, 0.8f), "an infinite border"},
        {SpriteType::Repeat, {}, Rect(0.1f, nan, 0.8f, 0.8f), "a NaN inner rectangle"},
        {SpriteType::Whole, {}, Rect(0.1f, 0.1f, inf, 0.8f), "an infinite inner rectangle"},
    };
    for (const auto& c : cases)
    {
        // Each case has its own capture, so the expected count of 1 is for this case alone.
        ConsoleCapture console;
        FillProbe* probe = Probe();
        probe->spriteType = c.type;
        probe->spriteBorder = c.border;
        EXPECT_EQ(Fill(probe, c.inner).Quads(), 0) << c.what;
        EXPECT_EQ(ConsoleCapture::Count(Pelk::PelkSpriteBase::kNonFiniteText), 1u) << c.what << console.Text();
        EXPECT_EQ(ConsoleCapture::Count("Probe"), 1u) << c.what;
    }
    // A NaN fill amount counts as empty; one set directly draws nothing.
    FillProbe* probe = Probe();
    probe->spriteType = SpriteType::Partial;
    probe->SetFillAmount(nan);
    EXPECT_EQ(probe->get_fillAmount(), 0.0f);
    // Writing the field goes round the setter's clamping. Ordered comparisons with NaN are false,
    // so the fill has to cope with such a value itself.
    probe->fillAmount = nan;
    EXPECT_EQ(Fill(probe).Quads(), 0);
}

TEST_F(SpriteFill, BordersLargerThanTheWidgetStayFinite)
{
    for (SpriteType type : {SpriteType::NineSlice, SpriteType::NineSliceMixed})
    {
        FillProbe* probe = Probe();
        probe->spriteType = type;
        // These borders are finite, so they are not refused like NaN or infinity, but 3e38 is
        // close to the largest float, about 3.4e38, and doubling it would overflow to infinity.
        probe->spriteBorder = Vector4(3e38f, -3e38f, 1e9f, 2e9f);
        probe->centerType = EdgeFill::Repeated;
        probe->bottomEdgeFill = EdgeFill::Repeated;
        const Filled out = Fill(probe);
        EXPECT_TRUE(out.AllFinite()) << static_cast<int>(type);
        EXPECT_LT(out.positions->size, Pelk::UIDrawCall::kMaxVertices);
    }
}

TEST_F(SpriteFill, TheDrawingColourCarriesTheEffectiveAlphaPremultipliedWhenTheClassAsks)
{
    FillProbe* probe = Probe();
    probe->color = OE::Color(1.0f, 0.5f, 0.0f, 1.0f);
    probe->effectiveAlpha = 0.5f;
    OE::Color32 c = probe->GetDrawingColor();
    EXPECT_EQ(c.r, 255);
    // Channels are cut off, not rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.a, 127);
    probe->spritePremultiply = true;
    c = probe->GetDrawingColor();
    // Premultiplying scales the colour by the alpha of 0.5 and leaves the alpha as it was. Green
    // becomes 0.5 * 0.5 * 255 = 63.75, stored as 63.
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.g, 63);
    EXPECT_EQ(c.a, 127);
}

TEST_F(SpriteFill, SettersMarkOnlyRealChanges)
{
    FillProbe* probe = Probe();
    // A frame runs and the flag is cleared first, so that what follows shows the effect of the
    // setters and not of creating the widget.
    Frame();
    probe->changed = false;
    probe->set_fillDirection(FillSweep::Arc360);
    probe->SetFillAmount(1.5f);
    probe->SetInvertFill(false);
    EXPECT_FALSE(probe->changed) << "the values it had (1.5 clamps to 1)";
    // -1 clamps to 0, which differs from the current 1, so this one is a real change.
    probe->SetFillAmount(-1.0f);
    EXPECT_EQ(probe->get_fillAmount(), 0.0f);
    EXPECT_TRUE(probe->changed);
    probe->changed = false;
    probe->set_spriteType(SpriteType::Repeat);
    EXPECT_TRUE(probe->changed);
    EXPECT_EQ(Pelk::PelkSpriteBase::CallGetSpriteType(probe), SpriteType::Repeat);
}

}  // namespace PelkSpriteBaseTests
