// orvane-test: game-scripts
// The toolkit maths: index and angle wrapping, hexadecimal digits and packed
// colours, bit strings, pixel and texture-coordinate rectangles, the springs
// (the decay at strength 0 and 1000 included), distances to a screen quad,
// shifting and resizing widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ConsoleCapture.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkMathUtilTests {

using namespace RaceTests;
using Pelk::PelkMathUtil;
using Pelk::PivotPoint;
using PelkTests::PelkTestQuad;
using OE::Rect;
using OE::Vector2;
using OE::Vector3;

// Checks the helpers of PelkMathUtil against values worked out by hand or by a second calculation.
// PelkMathTables feeds tables of cases to the plain calculations, PelkMathWidgetMoves builds quads
// under a panel and compares positions, sizes and bounds, and PelkMathScreenPoints sets up a
// screen and a camera in which one pixel is one world unit. The fixtures are set up anew for each
// test, but objects made in one pass of a loop stay in the scene for the later passes.
std::string Utf8(ScriptString* s) { return ScriptString::ToUtf8(s); }

// Compares the four edges rather than position and size, so a rectangle whose top and bottom were
// swapped fails on both edges.
void ExpectRect(Rect actual, Rect expected, const std::string& label)
{
    EXPECT_NEAR(actual.get_left(), expected.get_left(), 1e-5f) << label;
    EXPECT_NEAR(actual.get_top(), expected.get_top(), 1e-5f) << label;
    EXPECT_NEAR(actual.get_right(), expected.get_right(), 1e-5f) << label;
    EXPECT_NEAR(actual.get_bottom(), expected.get_bottom(), 1e-5f) << label;
}

// Needs no panel or camera, only the script runtime, because the strings and quads used here are
// script objects.
class PelkMathTables : public RaceScriptTest {};

TEST_F(PelkMathTables, IndicesAndAnglesWrap)
{
    struct Case {
        int32_t val, max, wrapped, clamped;
    };
    // Wrapping gives a result from 0 to max - 1 even for negative input: the remainder of the
    // smallest int by 3 is -2, and adding 3 gives 1. A max of 0 or less wraps to 0, while clamping
    // gives max - 1, so -1 for 0 and -3 for -2; callers with an empty list must expect a negative
    // index.
    const Case cases[] = {
        {-1, 4, 3, 0}, {9, 4, 1, 3}, {3, 0, 0, -1}, {7, 4, 3, 3}, {2, 4, 2, 2}, {-8, 4, 0, 0},
        {std::numeric_limits<int32_t>::min(), 3, 1, 0}, {5, -2, 0, -3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PelkMathUtil::WrapIndex(c.val, c.max), c.wrapped) << c.val << " % " << c.max;
        EXPECT_EQ(PelkMathUtil::ClampIndexToCount(c.val, c.max), c.clamped) << c.val << " in " << c.max;
    }

    struct Angle {
        float degrees, wrapped;
    };
    // Both ends of the range stay as they are: -180 is not turned into 180, nor the reverse. 725
    // loses two full turns and leaves 5.
    for (const Angle& a : {Angle{190, -170}, Angle{-180, -180}, Angle{180, 180}, Angle{-190, 170}, Angle{725, 5}})
        EXPECT_FLOAT_EQ(PelkMathUtil::WrapDegrees(a.degrees), a.wrapped) << a.degrees;

    // The result is the distance above the next lower whole number: -0.25 - (-1) = 0.75, and 2.5 -
    // 2 = 0.5.
    EXPECT_FLOAT_EQ(PelkMathUtil::WrapUnit(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(PelkMathUtil::WrapUnit(2.5f), 0.5f);
    // The shorter way round, limited to the step; a zero difference counts as positive.
    EXPECT_FLOAT_EQ(PelkMathUtil::TurnTowards(170, -170, 5), 175);
    // From 10 to 0 the difference of -10 is cut to -4, giving 6. From 10 to 12 the difference is
    // smaller than the step, so the target is reached without overshooting.
    EXPECT_FLOAT_EQ(PelkMathUtil::TurnTowards(10, 0, 4), 6);
    EXPECT_FLOAT_EQ(PelkMathUtil::TurnTowards(10, 12, 4), 12);
}

TEST_F(PelkMathTables, HexDigitsColoursAndBits)
{
    struct Digit {
        char16_t ch;
        int32_t value;
    };
    // Anything that is not a hexadecimal digit reads as 15 instead of failing. The last case is a
    // decimal digit of another script, which a digit test that knows Unicode would accept as 0.
    for (const Digit& d : {Digit{u'0', 0}, Digit{u'9', 9}, Digit{u'a', 10}, Digit{u'F', 15}, Digit{u'g', 15},
                           Digit{u' ', 15}, Digit{u'\u0660', 15}})
        EXPECT_EQ(PelkMathUtil::HexDigitValue(d.ch), d.value) << static_cast<int>(d.ch);
    struct Char {
        int32_t n;
        char16_t ch;
    };
    // Numbers above 15 stop at F; they do not wrap round to 0.
    for (const Char& c : {Char{0, u'0'}, Char{9, u'9'}, Char{11, u'B'}, Char{15, u'F'}, Char{16, u'F'}, Char{20, u'F'}})
        EXPECT_EQ(PelkMathUtil::HexDigitChar(c.n), c.ch) << c.n;

    // The short forms keep the low digits and pad with zeros: 0x1AB loses its 1, 7 becomes 000007,
    // and the six-digit form drops the top byte of 0xFF8000FF.
    EXPECT_EQ(Utf8(PelkMathUtil::ToHex2(0x1AB)), "AB");
    EXPECT_EQ(Utf8(PelkMathUtil::ToHex6(0x7)), "000007");
    EXPECT_EQ(Utf8(PelkMathUtil::ToHex6(static_cast<int32_t>(0xFF8000FFu))), "8000FF");
    EXPECT_EQ(Utf8(PelkMathUtil::ToHex8(static_cast<int32_t>(0xFF8000FFu))), "FF8000FF");

    struct Packed {
        OE::Color color;
        uint32_t packed;
    };
    // Red sits in the top byte and alpha in the lowest. A NaN channel packs as 0 and leaves its
    // neighbours alone.
    const Packed colours[] = {
        {{1, 0.5f, 0, 1}, 0xFF8000FFu},  // 127.5 rounds to the even 128
        {{0, 0, 0, 0}, 0u},
        {{2, -1, 0, 1}, 0xFF0000FFu},  // out of range: clamped, no spill into the next channel
        {{std::nanf(""), 0, 0, 1}, 0x000000FFu},
    };
    for (const Packed& p : colours)
        EXPECT_EQ(static_cast<uint32_t>(PelkMathUtil::PackColor(p.color)), p.packed) << std::hex << p.packed;
    const OE::Color unpacked = PelkMathUtil::UnpackColor(static_cast<int32_t>(0xFF8000FFu));
    // EXPECT_FLOAT_EQ allows four units in the last place, so an exact 1 passes here too.
    EXPECT_FLOAT_EQ(unpacked.r, 1.0000002f);
    EXPECT_NEAR(unpacked.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(unpacked.b, 0.0f);
    // Same byte order as the packed form: 00 red, FF green, 00 blue, 80 alpha, and 0x80 is 128.
    const OE::Color parsed = PelkMathUtil::ParseHexColor(0x00FF0080u);
    EXPECT_NEAR(parsed.g, 1.0f, 1e-6f);
    EXPECT_NEAR(parsed.a, 128.0f / 255.0f, 1e-6f);

    struct Bits {
        int32_t val, bits;
        const char* text;
    };
    const std::string sep = PelkMathUtil::kBitGroupSeparator;
    // The second number is how many low bits are written: 5 in four bits keeps its leading zero,
    // -1 in two bits is 11, and zero bits give an empty string.
    for (const Bits& b : {Bits{5, 4, "0101"}, Bits{5, 0, ""}, Bits{-1, 2, "11"}})
        EXPECT_EQ(Utf8(PelkMathUtil::ToBinaryString(b.val, b.bits)), b.text) << b.val;
    // A separator is written when 8, 16 or 24 bits remain. An eight-bit string therefore begins
    // with one, ten bits have it after the first two, and the full 32 bits below begin without
    // one.
    EXPECT_EQ(Utf8(PelkMathUtil::ToBinaryString(0xA5, 8)), sep + "10100101");
    EXPECT_EQ(Utf8(PelkMathUtil::ToBinaryString(0x1FF, 10)), "01" + sep + "11111111");
    const std::string all = Utf8(PelkMathUtil::ToBinaryString(-1, 2000000000));
    EXPECT_EQ(all, "11111111" + sep + "11111111" + sep + "11111111" + sep + "11111111") << "capped at 32 bits";
}

TEST_F(PelkMathTables, PixelAndTextureRectangles)
{
    // 200 × 100 texture: pixels run down from the top, texture coordinates up from the bottom.
    const Rect pixels = Rect::FromEdges(20, 10, 60, 30);
    // Across, 20 / 200 = 0.1 and 60 / 200 = 0.3. Down, the edges flip and trade places: 1 - 30 /
    // 100 = 0.7 comes first and 1 - 10 / 100 = 0.9 second.
    ExpectRect(PelkMathUtil::PixelsToTexCoords(pixels, 200, 100), Rect::FromEdges(0.1f, 0.7f, 0.3f, 0.9f), "to uv");
    ExpectRect(PelkMathUtil::TexCoordsToPixels(Rect::FromEdges(0.1f, 0.7f, 0.3f, 0.9f), 200, 100, true), pixels,
               "back");
    // A texture without width cannot be divided by, so the rectangle comes back in pixels.
    ExpectRect(PelkMathUtil::PixelsToTexCoords(pixels, 0, 100), pixels, "zero width unchanged");
    // Snapping sends halves to the even neighbour.
    ExpectRect(PelkMathUtil::TexCoordsToPixels(Rect::FromEdges(0.0125f, 0.5f, 0.0175f, 0.5f), 200, 100, true),
               Rect::FromEdges(2, 50, 4, 50), "snapped 2.5 → 2, 3.5 → 4");
    // The same input without rounding shows the halves: 0.0125 × 200 = 2.5 and 0.0175 × 200 = 3.5.
    ExpectRect(PelkMathUtil::TexCoordsToPixels(Rect::FromEdges(0.0125f, 0.5f, 0.0175f, 0.5f), 200, 100, false),
               Rect::FromEdges(2.5f, 50, 3.5f, 50), "unsnapped");
    // Halves go to the even neighbour here as well: 0.5 becomes 0 while 1.5 becomes 2.
    ExpectRect(PelkMathUtil::SnapToPixelGrid(Rect::FromEdges(0.5f, 1.5f, 2.4f, 3.6f)), Rect::FromEdges(0, 2, 2, 4),
               "grid");
    // With a texture size the snapping happens in pixels and the result is turned back: 0.104 ×
    // 200 = 20.8 snaps to 21, and 21 / 200 = 0.105. The other edges already lie on whole pixels.
    ExpectRect(PelkMathUtil::SnapToPixelGrid(Rect::FromEdges(0.104f, 0.5f, 0.3f, 0.9f), 200, 100),
               Rect::FromEdges(0.105f, 0.5f, 0.3f, 0.9f), "texture grid");
}

TEST_F(PelkMathTables, SpringApproachStepsEachMillisecond)
{
    float expected = 0.0f;
    // A sixtieth of a second is 16.7 ms, which rounds to 17 steps. Each step covers 8 × 0.001 =
    // 0.008 of what is left, so the result depends on the rounded count and not on the exact time.
    for (int i = 0; i < 17; ++i)
        expected = OE::Mathf::Interpolate(expected, 1.0f, 0.008f);
    EXPECT_FLOAT_EQ(PelkMathUtil::SpringApproach(8.0f, 1.0f / 60.0f), expected);
    // Time is capped at one second, which also bounds the number of steps after a long stall.
    EXPECT_FLOAT_EQ(PelkMathUtil::SpringApproach(8.0f, 5.0f), PelkMathUtil::SpringApproach(8.0f, 1.0f));
    // Negative and NaN times take no step at all, hence the exact comparison with 0.
    EXPECT_EQ(PelkMathUtil::SpringApproach(8.0f, -1.0f), 0.0f);
    EXPECT_EQ(PelkMathUtil::SpringApproach(8.0f, std::nanf("")), 0.0f);
    // The overloads with two ends use the factor computed above to interpolate between them, so
    // one expected value serves the float and both vector forms.
    EXPECT_FLOAT_EQ(PelkMathUtil::SpringApproach(10.0f, 20.0f, 8.0f, 1.0f / 60.0f), 10.0f + 10.0f * expected);
    ExpectNear(PelkMathUtil::SpringApproach(Vector3(0, 0, 0), Vector3(10, -10, 0), 8.0f, 1.0f / 60.0f),
               Vector3(10 * expected, -10 * expected, 0));
    const Vector2 v = PelkMathUtil::SpringApproach(Vector2(0, 0), Vector2(4, 2), 8.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(v.x, 4 * expected);
}

TEST_F(PelkMathTables, SpringDecayNeverGivesNaN)
{
    struct Case {
        float strength, deltaTime;
        float offsetX, velocityX;
    };
    // k is the share of velocity kept per millisecond, 1 - 9 × 0.001 = 0.991, and d is what
    // remains after 16 of them. The distance travelled is the integral of k^t over those 16 ms, (d
    // - 1) / ln k, scaled by 0.06.
    const float k = 1.0f - 9.0f * 0.001f, d = std::pow(k, 16.0f);
    // At strength 0, k is 1 and the formula becomes 0 / 0, so the limit of 16 full steps is
    // expected: 100 × 16 × 0.06 = 96. A strength of 1e-6 ends there too, since 1 - 1e-9 rounds to
    // 1 in a float. From 1000 upwards nothing is kept per millisecond, and NaN strength counts as
    // a full stop. With no time passed the velocity survives even strength 1000.
    const Case cases[] = {
        {9.0f, 0.016f, 100.0f * (d - 1.0f) / std::log(k) * 0.06f, 100.0f * d},
        // No decay: the limit, the full velocity for every millisecond.
        {0.0f, 0.016f, 100.0f * 16.0f * 0.06f, 100.0f},
        {1e-6f, 0.016f, 100.0f * 16.0f * 0.06f, 100.0f},
        // Stops at once.
        {1000.0f, 0.016f, 0.0f, 0.0f},
        {5000.0f, 0.016f, 0.0f, 0.0f},
        {std::nanf(""), 0.016f, 0.0f, 0.0f},
        {9.0f, 0.0f, 0.0f, 100.0f},
        {1000.0f, 0.0f, 0.0f, 100.0f},
    };
    for (const Case& c : cases)
    {
        // The velocity is changed in place and the offset is returned, so every case needs a fresh
        // vector.
        Vector3 velocity(100, 0, 0);
        const Vector3 offset = PelkMathUtil::SpringDecay(velocity, c.strength, c.deltaTime);
        EXPECT_NEAR(offset.x, c.offsetX, 1e-3f) << c.strength;
        EXPECT_NEAR(velocity.x, c.velocityX, 1e-3f) << c.strength;
        Vector2 velocity2(100, 0);
        EXPECT_NEAR(PelkMathUtil::SpringDecay(velocity2, c.strength, c.deltaTime).x, c.offsetX, 1e-3f);
        EXPECT_FALSE(std::isnan(velocity2.x));
    }
}

TEST_F(PelkMathTables, ScreenDistanceToAQuad)
{
    auto* quad = Array<Vector2>::New(4);
    const Vector2 corners[] = {{0, 0}, {0, 10}, {20, 10}, {20, 0}};
    for (uintptr_t i = 0; i < 4; ++i)
        (*quad)[i] = corners[i];
    struct Case {
        Vector2 pos;
        float distance;
    };
    // The distance is to the nearest point of the 20 × 10 rectangle, and 0 inside it. From (23,
    // 14) that point is the corner (20, 10), 3 across and 4 up, so 5.
    for (const Case& c : {Case{{5, 5}, 0}, Case{{25, 5}, 5}, Case{{23, 14}, 5}, Case{{-3, 5}, 3}, Case{{10, -2}, 2}})
        EXPECT_FLOAT_EQ(PelkMathUtil::ScreenDistanceToRect(quad, c.pos), c.distance) << c.pos.x << "," << c.pos.y;
    // A missing quad, one without four corners, or a world quad without a camera gives the largest
    // float, so it never wins a search for the nearest.
    EXPECT_EQ(PelkMathUtil::ScreenDistanceToRect(static_cast<Array<Vector2>*>(nullptr), {0, 0}),
              std::numeric_limits<float>::max());
    EXPECT_EQ(PelkMathUtil::ScreenDistanceToRect(Array<Vector2>::New(3), {0, 0}), std::numeric_limits<float>::max());
    EXPECT_EQ(PelkMathUtil::ScreenDistanceToRect(Array<Vector3>::New(4), {0, 0}, nullptr),
              std::numeric_limits<float>::max());

    struct Segment {
        Vector2 point, a, b;
        float distance;
    };
    // The foot of the perpendicular is held within the segment: (-3, 4) measures to the start and
    // (14, 3) to the end, both 5 by a 3-4-5 triangle. A segment of no length measures to its
    // single point.
    for (const Segment& s : {Segment{{0, 5}, {0, 0}, {0, 0}, 5}, Segment{{-3, 4}, {0, 0}, {10, 0}, 5},
                             Segment{{14, 3}, {0, 0}, {10, 0}, 5}, Segment{{5, 2}, {0, 0}, {10, 0}, 2}})
        EXPECT_FLOAT_EQ(PelkMathUtil::DistancePointToSegment(s.point, s.a, s.b), s.distance);
}

class PelkMathWidgetMoves : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        panel = Add<Pelk::UIPanel>(Root("Panel"));
    }
    PelkTestQuad* Quad(int32_t width, int32_t height, PivotPoint pivot = PivotPoint::Center)
    {
        PelkTestQuad* quad = Add<PelkTestQuad>(NewObject("Quad", panel->get_gameObject()));
        quad->set_pivot(pivot);
        quad->SetSize(width, height);
        return quad;
    }
    Pelk::UIPanel* panel = nullptr;
};

TEST_F(PelkMathWidgetMoves, ShiftMovesByWholePixelsAndAnchoredOffsets)
{
    PelkTestQuad* quad = Quad(100, 50);
    // Halves go up here: 2.5 moves by 3, whereas the rectangle snapping above takes 2.5 to 2.
    PelkMathUtil::ShiftWidget(quad, 2.5f, -1.4f);
    ExpectNear(quad->get_transform()->get_localPosition(), {3, -1, 0});

    PelkTestQuad* anchored = Quad(100, 50);
    // Only the left and top sides get a target. Their offsets take the shift, 10 + 5 = 15 and -4 +
    // 3 = -1, and the right side without a target stays at 0.
    anchored->leftSide->target = panel->get_transform();
    anchored->leftSide->offset = 10;
    anchored->topSide->target = panel->get_transform();
    anchored->topSide->offset = -4;
    PelkMathUtil::ShiftRect(anchored, 5, 3);
    EXPECT_EQ(anchored->leftSide->offset, 15);
    EXPECT_EQ(anchored->rightSide->offset, 0) << "an unanchored side keeps its offset";
    EXPECT_EQ(anchored->topSide->offset, -1);
    // A null widget is accepted and ignored; reaching the end of the test is the check.
    PelkMathUtil::ShiftWidget(nullptr, 1, 1);
}

TEST_F(PelkMathWidgetMoves, ResizeByPivot)
{
    struct Case {
        PivotPoint pivot;
        float x, y;
        int32_t width, height;
        Vector3 shift;
    };
    // For the centre pivot x and y are the new size; for the others they are how far that edge or
    // corner is dragged. Dragging the right edge by 10 widens 100 to 110 and moves the pivot by
    // 10, so the left edge stays put; the y of 99 is ignored. Dragging the bottom left corner by
    // (-10, -6) grows both sides by the positive amounts.
    const Case cases[] = {
        {PivotPoint::Center, 101, 50, 100, 50, {0, 0, 0}},  // one pixel more: nothing
        {PivotPoint::Center, 120, 70, 120, 70, {0, 0, 0}},
        {PivotPoint::Right, 10, 99, 110, 50, {10, 0, 0}},
        {PivotPoint::Top, 99, 6, 100, 56, {0, 6, 0}},
        {PivotPoint::BottomLeft, -10, -6, 110, 56, {-10, -6, 0}},
    };
    for (const Case& c : cases)
    {
        PelkTestQuad* quad = Quad(100, 50, c.pivot);
        // Read after Quad has set pivot and size, so that whatever those did to the position does
        // not count as shift.
        const Vector3 before = quad->get_transform()->get_localPosition();
        PelkMathUtil::ResizeWidgetByPivot(quad, c.pivot, c.x, c.y);
        EXPECT_EQ(quad->width, c.width) << static_cast<int>(c.pivot);
        EXPECT_EQ(quad->height, c.height) << static_cast<int>(c.pivot);
        ExpectNear(quad->get_transform()->get_localPosition() - before, c.shift);
    }
    PelkMathUtil::ResizeWidgetByPivot(nullptr, PivotPoint::Center, 1, 1);
}

TEST_F(PelkMathWidgetMoves, WorldBoundsOfTheActiveEnabledWidgets)
{
    // The positions given to NewObject are world positions, even under a parent: A spans -30 to
    // -10 across and 30 to 50 up, B 70 to 90 and 20 to 60. Together they give the corners expected
    // below.
    OE::GameObject* holder = NewObject("Holder", panel->get_gameObject(), {30, 40, 0});
    PelkTestQuad* a = Add<PelkTestQuad>(NewObject("A", holder, {-20, 40, 0}));
    PelkTestQuad* b = Add<PelkTestQuad>(NewObject("B", holder, {80, 40, 0}));
    a->SetSize(20, 20);
    b->SetSize(20, 40);
    OE::Bounds bounds = PelkMathUtil::WorldWidgetBounds(holder->get_transform());
    EXPECT_EQ(bounds.get_min(), Vector3(-30, 20, 0));
    EXPECT_EQ(bounds.get_max(), Vector3(90, 60, 0));

    // Two ways of dropping out are covered: B through its inactive object, A through its disabled
    // component.
    b->get_gameObject()->SetActive(false);
    a->set_enabled(false);
    bounds = PelkMathUtil::WorldWidgetBounds(holder->get_transform());
    EXPECT_EQ(bounds.get_center(), Vector3(30, 40, 0)) << "no enabled widget: the object's position";
    EXPECT_EQ(bounds.get_size(), Vector3());
    // Without a transform there is no position to fall back on, so the bounds are empty at the
    // origin.
    bounds = PelkMathUtil::WorldWidgetBounds(nullptr);
    EXPECT_EQ(bounds.get_center(), Vector3());
    EXPECT_EQ(bounds.get_size(), Vector3());
}

// A 40 × 20 clipping panel on go around a 400 × 400 widget.
void ClipAroundABigQuad(OE::GameObject* go)
{
    auto* p = Add<Pelk::UIPanel>(go);
    p->set_clipMode(Pelk::ClipMode::SoftEdge);
    p->set_baseClipRegion(OE::Vector4(0, 0, 40, 20));
    Add<PelkTestQuad>(NewObject("Inside", go))->SetSize(400, 400);
}

// A layout child's walk finds what the general walk from the child finds,
// through turned, scaled and nested objects and below clipping panels, and
// says whether a walk from the parent would count the child alike.
TEST_F(PelkMathWidgetMoves, ChildBoundsMatchTheWalkFromTheChild)
{
    struct Case {
        const char* what;
        // Builds under the child; returns whether a parent's walk counts it alike.
        bool (*build)(OE::GameObject* child);
        // False only for the child that carries nothing; min and max are compared just where this
        // is true.
        bool found;
    };
    const Case cases[] = {
        {"nothing", [](OE::GameObject*) { return true; }, false},
        {"a widget on the child itself",
         [](OE::GameObject* child) {
             Add<PelkTestQuad>(child)->SetSize(30, 10);
             return true;
         },
         true},
        {"turned, scaled and nested widgets",
         [](OE::GameObject* child) {
             // Turns about three axes with an uneven scale make the corners land in unrelated
             // places, so all four of a widget have to be transformed; two opposite ones would not
             // give the right box.
             OE::GameObject* holder = NewObject("Holder", child, {15, -7, 2});
             holder->get_transform()->set_localEulerAngles(Vector3(10, 20, 35));
             holder->get_transform()->set_localScale(Vector3(1.5f, 0.75f, 2.0f));
             PelkTestQuad* a = Add<PelkTestQuad>(NewObject("A", holder, {40, 5, 0}));
             a->SetSize(20, 60);
             OE::GameObject* deeper = NewObject("Deeper", a->get_gameObject(), {-8, 30, 1});
             deeper->get_transform()->set_localEulerAngles(Vector3(0, 0, -60));
             Add<PelkTestQuad>(deeper)->SetSize(44, 12);
             return true;
         },
         true},
        {"a clipping panel below the child",
         [](OE::GameObject* child) {
             OE::GameObject* clip = NewObject("Clip", child, {5, 5, 0});
             clip->get_transform()->set_localEulerAngles(Vector3(0, 0, 15));
             ClipAroundABigQuad(clip);
             return true;
         },
         true},
        {"a clipping panel on the child",
         [](OE::GameObject* child) {
             // A clipping panel on the child itself counts differently for a walk that starts at
             // the child than for one that reaches it from the parent, hence false. The same panel
             // one level deeper, in the case before, makes no difference.
             ClipAroundABigQuad(child);
             return false;
         },
         true},
        {"a disabled panel on the child",
         [](OE::GameObject* child) {
             // A disabled panel on the child also separates the two walks, while the enabled plain
             // panel in the next case does not.
             Add<Pelk::UIPanel>(child)->set_enabled(false);
             Add<PelkTestQuad>(NewObject("Inside", child))->SetSize(10, 10);
             return false;
         },
         true},
        {"an enabled plain panel on the child",
         [](OE::GameObject* child) {
             Add<Pelk::UIPanel>(child);
             Add<PelkTestQuad>(NewObject("Inside", child))->SetSize(10, 10);
             return true;
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The child is moved and turned so that bounds measured in the panel's or the world's
        // space would not match those in its own.
        OE::GameObject* child = NewObject("Child", panel->get_gameObject(), {100, 50, 0});
        child->get_transform()->set_localEulerAngles(Vector3(0, 0, 20));
        const bool alike = c.build(child);
        OE::Transform* t = child->get_transform();
        const OE::Bounds walked = PelkMathUtil::RelativeWidgetBounds(t, t, false, true);
        auto* scratch = NewScriptObject<PelkMathUtil::RectList>();
        // The list is optional working space: results must agree whether the caller passes null or
        // a list of its own.
        for (PelkMathUtil::RectList* list : {static_cast<PelkMathUtil::RectList*>(nullptr), scratch})
        {
            const PelkMathUtil::ChildBounds cell = PelkMathUtil::ChildWidgetBounds(t, false, list);
            ExpectNear(cell.bounds.get_center(), walked.get_center(), 1e-3f);
            ExpectNear(cell.bounds.get_size(), walked.get_size(), 1e-3f);
            EXPECT_EQ(cell.found, c.found);
            EXPECT_EQ(cell.sameFromParent, alike);
            if (cell.found)
            {
                ExpectNear(cell.min, walked.get_min(), 1e-3f);
                ExpectNear(cell.max, walked.get_max(), 1e-3f);
            }
        }
    }
    EXPECT_FALSE(PelkMathUtil::ChildWidgetBounds(nullptr, false, nullptr).found);
}

// A 1024 × 768 screen seen by an orthographic camera of layer 5 at one world
// unit per pixel, the world origin in the screen's middle.
class PelkMathScreenPoints : public RaceScriptTest {
protected:
    static constexpr int32_t kLayer = 5;
    void SetUp() override
    {
        RaceScriptTest::SetUp();
        CreateScreenManager();
        // The screen manager has to exist before it can be told its size; the tests rely on this
        // size for the middle of the screen, (512, 384).
        PlayerApi::SurfaceSizeChanged(1024, 768, ScreenManager::kLandscapeLeft);
        camera = NewObject("Camera", nullptr, {0, 0, -10})->AddComponent<OE::Camera>();
        // The camera draws this one layer only, so an object on layer 9 has no camera, which the
        // tests use for the failing lookups.
        camera->set_cullingMask(1 << kLayer);
        camera->set_orthographic(true);
        // The orthographic size is half the visible height: 768 / 2 = 384 makes one unit one
        // pixel.
        camera->set_orthographicSize(384);
    }
    void TearDown() override { ReleaseScreenManager(); }
    // The helpers find a camera by the object's layer, so every object that should be seen has to
    // be put on kLayer.
    static OE::Transform* OnLayer(OE::GameObject* go, int32_t layer = kLayer)
    {
        go->set_layer(layer);
        return go->get_transform();
    }
    OE::Camera* camera = nullptr;
};

TEST_F(PelkMathScreenPoints, ScreenPointsInLocalPixels)
{
    OE::Transform* parent = OnLayer(NewObject("Parent", nullptr, {100, 0, 0}));
    OE::Transform* child = OnLayer(NewObject("Child", parent->get_gameObject(), {100, 50, 0}));
    // Pixel (522, 404) is 10 right and 20 above the middle, so world (10, 20). Less the child's
    // world position (100, 50) that is (-90, -30); measured from the parent at (100, 0) below, it
    // is (-90, 20).
    const Vector2 local = PelkMathUtil::ScreenToLocalPixels({522, 404}, child);
    EXPECT_NEAR(local.x, -90, 1e-3f);
    EXPECT_NEAR(local.y, -30, 1e-3f);
    const Vector2 inParent = PelkMathUtil::ScreenToParentLocalPixels({522, 404}, child);
    EXPECT_NEAR(inParent.x, -90, 1e-3f);
    EXPECT_NEAR(inParent.y, 20, 1e-3f);

    // The capture has to be in place before the call that warns. With no camera for layer 9 the
    // point comes back unchanged and one warning names the layer.
    ConsoleCapture console;
    OE::Transform* unseen = OnLayer(NewObject("Unseen"), 9);
    const Vector2 same = PelkMathUtil::ScreenToLocalPixels({7, 8}, unseen);
    EXPECT_EQ(same.x, 7);
    EXPECT_EQ(same.y, 8);
    EXPECT_EQ(ConsoleCapture::Count(std::string(PelkMathUtil::kNoCameraWarning) + "9"), 1u);
    EXPECT_EQ(PelkMathUtil::ScreenToParentLocalPixels({7, 8}, nullptr).x, 7);
}

TEST_F(PelkMathScreenPoints, WorldQuadsAndPlacementsGoThroughTheCamera)
{
    auto* world = Array<Vector3>::New(4);
    const Vector3 corners[] = {{0, 0, 0}, {0, 10, 0}, {20, 10, 0}, {20, 0, 0}};
    for (uintptr_t i = 0; i < 4; ++i)
        (*world)[i] = corners[i];
    // Pixel (537, 389) is world (25, 5), 5 beyond the quad's right edge at 20. Pixel (520, 390) is
    // (8, 6), inside it.
    EXPECT_NEAR(PelkMathUtil::ScreenDistanceToRect(world, {537, 389}, camera), 5, 1e-3f);
    EXPECT_EQ(PelkMathUtil::ScreenDistanceToRect(world, {520, 390}, camera), 0);

    OE::Transform* parent = OnLayer(NewObject("Parent", nullptr, {50, 0, 0}));
    OE::Transform* marker = OnLayer(NewObject("Marker", parent->get_gameObject()));
    OE::Transform* target = OnLayer(NewObject("Target", nullptr, {80, -20, 0}));
    // The result is written as a local position: the target at (80, -20) seen from the marker's
    // parent at (50, 0) is (30, -20).
    PelkMathUtil::PlaceOverScreen(marker, target);
    ExpectNear(marker->get_localPosition(), {30, -20, 0}, 1e-3f);
    // The answer is relative to the marker's parent, not to the marker: the marker already stands
    // on the point, so its own space would give zero.
    ExpectNear(PelkMathUtil::WorldToCameraLocal({80, -20, 0}, camera, camera, marker), {30, -20, 0}, 1e-3f);

    // No camera renders the marker's new layer: it stays.
    OnLayer(marker->get_gameObject(), 9);
    // The world origin would be (-50, 0) under this parent, so an unwanted move could not pass for
    // the old position.
    PelkMathUtil::PlaceOverScreen(marker, {0, 0, 0}, camera);
    ExpectNear(marker->get_localPosition(), {30, -20, 0}, 1e-3f);
    PelkMathUtil::PlaceOverScreen(nullptr, target);
}

}  // namespace PelkMathUtilTests
