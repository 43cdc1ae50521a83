// orvane-test: game-scripts
// Widgets: anchored size changes, aspect locks, placing a rectangle, the
// legacy scale, geometry transformed into panel space, ordering, the base
// setters' errors, the toolkit maths the setters use, and scene data with
// bad sizes, colours and depths.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "PelkTestScene.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

namespace PelkWidgetTests {

using namespace RaceTests;
using Pelk::AspectLock;
using Pelk::PelkMathUtil;
using Pelk::PelkWidget;
using Pelk::PivotPoint;
using PelkTests::PelkTestQuad;
using OE::Vector2;
using OE::Vector3;

// Shared helpers for the widget tests. They build quads under a given parent and read a widget's
// horizontal extent back from its transform, pivot and width, so a test can tell a moved edge from
// a changed size.
class WidgetScene : public PelkTestScene::Scene {
protected:
    // A new quad is 100 by 100 until a test sizes it, and several tests below count on that.
    PelkTestQuad* Quad(const char* name, OE::GameObject* parent, Vector3 position = {})
    {
        return Add<PelkTestQuad>(NewObject(name, parent, position));
    }
    // Left edge, right edge and centre x of the widget in its parent's space.
    static std::tuple<float, float, float> Edges(PelkWidget* w)
    {
        // The transform stands at the pivot, not at the left edge. With a centred pivot (0.5), x 0
        // and width 100, left = 0 - 0.5 * 100 = -50 and right = 50.
        const float x = w->get_transform()->get_localPosition().x;
        const Vector2 o = w->GetPivotOffset();
        const float left = x - o.x * static_cast<float>(w->width);
        return {left, left + static_cast<float>(w->width), x};
    }
};

TEST_F(WidgetScene, ACentredWidgetAnchoredOnBothSidesGrowsByEvenSteps)
{
    OE::GameObject* top = Root("Top");
    PelkTestQuad* frame = Quad("Frame", top);
    frame->SetSize(300, 100);
    PelkTestQuad* w = Quad("Anchored", frame->get_gameObject());
    // The frame is 300 wide around 0, so it spans -150 to 150. An offset of 100 from its left and
    // -100 from its right puts the edges at -50 and 50, a width of 100.
    w->leftSide->Set(frame->get_transform(), 0.0f, 100.0f);
    w->rightSide->Set(frame->get_transform(), 1.0f, -100.0f);
    Frame();
    ASSERT_EQ(w->width, 100);
    ASSERT_EQ(Edges(w), std::make_tuple(-50.0f, 50.0f, 0.0f));

    // The difference of 1 is split between two sides in whole pixels; half of it rounds to
    // nothing.
    w->set_width(101);
    EXPECT_EQ(w->width, 100) << "an odd step moves nothing";
    EXPECT_EQ(Edges(w), std::make_tuple(-50.0f, 50.0f, 0.0f));

    // A difference of 3 gives one whole pixel for each side, and the third is dropped: 100 + 2 =
    // 102.
    w->set_width(103);
    EXPECT_EQ(w->width, 102) << "one pixel on each side";
    EXPECT_EQ(Edges(w), std::make_tuple(-51.0f, 51.0f, 0.0f));
    // The anchors have to move along with the edges, or the next frame would pull the widget back
    // to 100. Now -150 + 99 = -51 and 150 - 99 = 51, the edges just set.
    EXPECT_EQ(w->leftSide->offset, 99);
    EXPECT_EQ(w->rightSide->offset, -99);
    Frame();
    EXPECT_EQ(w->width, 102) << "the refitted anchors keep the size";

    // Left pivot: only the right edge moves.
    w->set_pivot(PivotPoint::Left);
    // With the pivot on the left edge the difference of 8 is not split: it all goes to the right,
    // and no pixel is lost to rounding.
    w->set_width(110);
    EXPECT_EQ(w->width, 110);
    EXPECT_FLOAT_EQ(std::get<0>(Edges(w)), -51.0f);
}

// The ratio is width over height, 150 / 50 = 3, and stays 3 while the locks are tried. The locked
// side is worked out again whenever a size is set, so a value asked for it directly is overruled.
TEST_F(WidgetScene, AspectLocksDeriveOneSideFromTheOther)
{
    PelkTestQuad* w = Quad("Locked", Root("Top"));
    w->SetSize(150, 50);
    EXPECT_FLOAT_EQ(w->aspect, 3.0f);
    w->aspectLock = AspectLock::FromWidth;
    // 60 / 3 = 20.
    w->set_width(60);
    EXPECT_EQ(w->height, 20);
    w->set_height(30);
    EXPECT_EQ(w->height, 20) << "height follows the width";
    w->aspectLock = AspectLock::FromHeight;
    // The request for 90 is dropped and the width comes from the height: 20 * 3 = 60.
    w->set_width(90);
    EXPECT_EQ(w->width, 60) << "width follows the height";
    w->set_width(1);
    w->aspectLock = AspectLock::Free;
    // The same request under the height lock had no effect; with the lock off it is taken and then
    // raised to the minimum of 2.
    w->set_width(1);
    EXPECT_EQ(w->width, 2) << "never below the minimum";
}

TEST_F(WidgetScene, PlaceRectRoundsHalvesToEvenAndKeepsCentredSizesEven)
{
    PelkTestQuad* w = Quad("Placed", Root("Top"), {0, 0, 7});
    // Centred, both sizes drop to even numbers, so that half of them is a whole pixel. The
    // position comes from the size asked for, not the reduced one: 51 / 2 = 25.5 goes to 26, where
    // 50 / 2 would have given 25.
    w->PlaceRect(0.0f, 0.0f, 101.0f, 51.0f);
    EXPECT_EQ(w->width, 100);
    EXPECT_EQ(w->height, 50);
    const Vector3 p = w->get_transform()->get_localPosition();
    EXPECT_EQ(p, Vector3(50.0f, 26.0f, 7.0f)) << "50.5 to 50, 25.5 to 26; z kept";

    w->set_pivot(PivotPoint::BottomLeft);
    // With the pivot in a corner no half size is involved, so odd sizes stay and the corner itself
    // is rounded: 10.4 to 10, 20.6 to 21.
    w->PlaceRect(10.4f, 20.6f, 101.0f, 51.0f);
    EXPECT_EQ(w->width, 101);
    EXPECT_EQ(w->height, 51);
    EXPECT_EQ(w->get_transform()->get_localPosition(), Vector3(10.0f, 21.0f, 7.0f));
}

TEST_F(WidgetScene, ADefaultSizedWidgetTakesItsSizeFromALegacyScale)
{
    OE::GameObject* go = NewObject("Legacy", Root("Top"));
    // This scale has a length of about 22.4, above the limit of 8, so it is read as a size in
    // pixels. It is set before the widget is added, so the widget's first frame already finds it.
    // The scale then returns to 1, or the size would count twice.
    go->get_transform()->set_localScale({20.0f, 10.0f, 1.0f});
    PelkTestQuad* w = Add<PelkTestQuad>(go);
    Frame();
    EXPECT_EQ(w->width, 20);
    EXPECT_EQ(w->height, 10);
    EXPECT_EQ(go->get_transform()->get_localScale(), Vector3(1.0f, 1.0f, 1.0f));

    OE::GameObject* small = NewObject("Small", roots.back());
    // The length is the root of 4 + 9 + 1, about 3.7, so this stays an ordinary scale and the
    // widget keeps its default size.
    small->get_transform()->set_localScale({2.0f, 3.0f, 1.0f});
    PelkTestQuad* kept = Add<PelkTestQuad>(small);
    Frame();
    EXPECT_EQ(kept->width, 100) << "a scale of length 8 or less is a scale";
    EXPECT_EQ(small->get_transform()->get_localScale(), Vector3(2.0f, 3.0f, 1.0f));
}

TEST_F(WidgetScene, PivotChangesKeepTheBottomLeftCornerOnWholePixels)
{
    PelkTestQuad* w = Quad("Pivoting", Root("Top"), {10, 10, 3});
    w->SetSize(40, 20);
    // Corner 0 is the bottom left: centred at (10, 10) with a size of 40 by 20, it lies at (-10,
    // 0).
    const Vector3 before = (*PelkWidget::CallGetWorldCorners(w))[0];
    w->set_pivot(PivotPoint::TopRight);
    EXPECT_EQ((*PelkWidget::CallGetWorldCorners(w))[0], before);
    // The transform moves to the new pivot so that the picture does not: -10 + 40 = 30 and 0 + 20
    // = 20, with z untouched.
    EXPECT_EQ(w->get_transform()->get_localPosition(), Vector3(30.0f, 20.0f, 3.0f));
}

TEST_F(WidgetScene, GeometryIsTransformedIntoPanelSpaceOnlyWhenDrawable)
{
    auto* panel = Add<Pelk::UIPanel>(Root("Panel"));
    panel->get_transform()->set_position({100.0f, 0.0f, 0.0f});
    // With the panel at x 100, this quad stands at x 10 in panel space. Its first corner is at
    // (-10, -5) in its own space; mirrored that is (10, -5), and moved by (10, 5) it becomes (20,
    // 0).
    PelkTestQuad* w = Quad("Mirrored", panel->get_gameObject(), {110.0f, 5.0f, 0.0f});
    w->get_transform()->set_localScale({-1.0f, 1.0f, 1.0f});
    w->SetSize(20, 10);
    Frame();
    EXPECT_FALSE(w->HasGeometry()) << "no shader: nothing is filled";

    w->quadMaterial = NewMaterial("Quad");
    // The material is assigned straight to the field, so the widget is told that its fill is out
    // of date.
    w->MarkChanged();
    Frame();
    ASSERT_TRUE(w->geometry->IsTransformed());
    EXPECT_EQ((*w->geometry->panelPositions)[0], Vector3(20.0f, 0.0f, 0.0f)) << "x0 = -10 mirrored, +10";
    EXPECT_FLOAT_EQ(Vector3::LengthOf(w->geometry->panelNormal), 1.0f);
    // The mirrored x axis turns the tangent's x to -1. The fourth component is a sign, not part of
    // the direction, and passes through unchanged.
    EXPECT_EQ(w->geometry->panelTangent, OE::Vector4(-1.0f, 0.0f, 0.0f, -1.0f));

    auto* positions = Pelk::BufferList<Vector3>::New();
    auto* uvs = Pelk::BufferList<Vector2>::New();
    auto* colors = Pelk::BufferList<OE::Color32>::New();
    // The last two buffers are null: a caller may leave them out, and the others are filled all
    // the same.
    w->AppendGeometry(positions, uvs, colors, nullptr, nullptr);
    EXPECT_EQ(positions->size, 4);
    EXPECT_EQ(uvs->size, 4);
    // A fill short of coordinates and colours appends zeros for the rest;
    // what is appended is the fill as the last transform found it.
    w->geometry->texCoords->size = 2;
    // The fill itself is cut down here, but not transformed again. The append that follows must
    // still deliver the four coordinates and colours of the last transform.
    w->geometry->colors->Clear();
    w->AppendGeometry(positions, uvs, colors, nullptr, nullptr);
    ASSERT_EQ(uvs->size, 8);
    EXPECT_EQ((*uvs)[7], Vector2(1.0f, 0.0f)) << "the fill of the last transform";
    EXPECT_EQ((*colors)[7].a, (*colors)[3].a);
    // Now the shortened fill is taken over. The third append lands at index 8 to 11: coordinates 8
    // and 9 are the two that remain, 10 and 11 are zeros, and so are the colours. The positions
    // were not cut and repeat the first append.
    w->geometry->TransformToPanel(w->widgetToPanel);
    w->AppendGeometry(positions, uvs, colors, nullptr, nullptr);
    ASSERT_EQ(uvs->size, 12);
    EXPECT_EQ((*uvs)[9], Vector2(0.0f, 1.0f));
    EXPECT_EQ((*uvs)[10], Vector2());
    EXPECT_EQ((*uvs)[11], Vector2());
    ASSERT_EQ(colors->size, 12);
    EXPECT_TRUE((Pelk::BufferListEquality<OE::Color32>::Equal((*colors)[8], OE::Color32())));
    EXPECT_EQ((*positions)[8], (*positions)[0]);
    positions->Clear();

    // The caller's positions were emptied just before, so a size of 0 afterwards shows that the
    // append itself added nothing.
    w->geometry->Clear();
    EXPECT_FALSE(w->geometry->IsTransformed());
    w->AppendGeometry(positions, uvs, colors, nullptr, nullptr);
    EXPECT_EQ(positions->size, 0) << "nothing appended after Clear";
}

// CompareInPanel works as a sort comparison: positive puts the first widget later, and swapping
// the arguments must flip the sign. Depth decides first, and the material counts only between
// equal depths.
TEST_F(WidgetScene, OrderingInAPanelGoesByDepthThenMaterial)
{
    OE::GameObject* top = Root("Top");
    PelkTestQuad* a = Quad("A", top);
    PelkTestQuad* b = Quad("B", top);
    OE::Material* m = NewMaterial("M");
    a->quadMaterial = b->quadMaterial = m;
    a->depth = 1;
    EXPECT_EQ(PelkWidget::CompareInPanel(a, b), 1);
    b->depth = 1;
    EXPECT_EQ(PelkWidget::CompareInPanel(a, b), 0);
    b->quadMaterial = nullptr;
    EXPECT_EQ(PelkWidget::CompareInPanel(a, b), -1) << "a widget without material sorts after";
    EXPECT_EQ(PelkWidget::CompareInPanel(b, a), 1);
}

TEST_F(WidgetScene, TheBaseSettersRefuseNamingTheType)
{
    PelkTestQuad* w = Quad("Plain", Root("Top"));
    // The message starts with the name of the widget's actual class, not that of the base whose
    // setter refuses, so it tells which type lacks the override.
    const std::string raised = RaisedBy([&] { PelkWidget::CallSetShader(w, nullptr); });
    EXPECT_EQ(raised, std::string("System.NotImplementedException:PelkTestQuad") + PelkWidget::kNotImplementedText);
    EXPECT_EQ(PelkWidget::CallGetMinWidth(w), 2);
    EXPECT_EQ(w->get_legacySize(), Vector2(1.0f, 1.0f));
}

// Scene data a widget must survive: the frame runs, sizes stay at least the
// minimum, no position or vertex turns NaN or infinite.
TEST_F(WidgetScene, BadSceneDataNeitherCrashesNorPoisonsTheGeometry)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        int32_t width, height, depth;
        OE::Color color;
    } cases[] = {
        {"negative size", -50, -1, 0, {1, 1, 1, 1}},
        {"huge size", INT_MAX, INT_MAX, 0, {1, 1, 1, 1}},
        {"NaN colour", 10, 10, 0, {nan, nan, nan, nan}},
        {"depth INT_MIN", 10, 10, INT_MIN, {1, 1, 1, 1}},
        {"depth INT_MAX", 10, 10, INT_MAX, {1, 1, 1, 1}},
        {"most negative size", INT_MIN, INT_MIN, 0, {1, 1, 1, 1}},
    };
    auto* panel = Add<Pelk::UIPanel>(Root("Panel"));
    OE::Material* m = NewMaterial("Bad");
    for (const auto& c : cases)
    {
        // The widgets of earlier cases stay in the panel, so each further frame has to handle the
        // new bad values next to the old ones.
        PelkTestQuad* w = Quad(c.name, panel->get_gameObject());
        w->quadMaterial = m;
        // Written straight to the fields, as loaded scene data would be, so the setters' limits do
        // not apply and the frame has to cope with the raw values.
        w->width = c.width;
        w->height = c.height;
        w->depth = c.depth;
        w->color = c.color;
        Frame();
        // The same bad width once more, this time through the setter.
        w->set_width(c.width);
        w->MarkChanged();
        // Anchored on both sides, the size change goes through the edge moves.
        PelkTestQuad* anchored = Quad("Anchored", w->get_gameObject());
        anchored->width = c.width;
        anchored->leftSide->Set(w->get_transform(), 0.0f, 0.0f);
        anchored->rightSide->Set(w->get_transform(), 1.0f, 0.0f);
        anchored->bottomSide->Set(w->get_transform(), 0.0f, 0.0f);
        anchored->topSide->Set(w->get_transform(), 1.0f, 0.0f);
        // No frame has run since the raw width was written, so the setter works out its step from
        // that value. In the last case 4 - INT_MIN is 2147483652, more than an int32_t can hold.
        anchored->set_width(4);
        // The opposite extreme on the other axis: a growth near the top of the range that is
        // shared between the two anchored sides.
        anchored->set_height(INT_MAX);
        Frame();
        (void)w->GetHitDepth();
        const Vector3 p = w->get_transform()->get_localPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name;
        for (int32_t i = 0; i < w->geometry->panelPositions->size; ++i)
        {
            const Vector3 v = (*w->geometry->panelPositions)[i];
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << c.name;
        }
    }
}

// ---- Toolkit maths ----

TEST(PelkMaths, InterpolationWrappingAndPivots)
{
    EXPECT_FLOAT_EQ(PelkMathUtil::Lerp(0.0f, 10.0f, 1.5f), 15.0f) << "not clamped";
    const struct {
        // Whole turns are taken off or added until the angle lies from -180 to 180, both ends
        // included: 190 - 360 = -170 and 900 - 720 = 180. -180 and 180 are the same direction, but
        // neither is turned into the other.
        float in, out;
    } angles[] = {{190.0f, -170.0f}, {-180.0f, -180.0f}, {180.0f, 180.0f}, {-190.0f, 170.0f}, {900.0f, 180.0f}};
    for (const auto& a : angles)
        EXPECT_FLOAT_EQ(PelkMathUtil::WrapDegrees(a.in), a.out) << a.in;
    // At this size neighbouring floats are much more than 360 apart, so subtracting one turn at a
    // time would change nothing and a loop doing so would not end. Comparing the result with
    // itself also fails if it is NaN.
    EXPECT_FLOAT_EQ(PelkMathUtil::WrapDegrees(1e30f), PelkMathUtil::WrapDegrees(1e30f)) << "huge angles end";

    // All nine pivots must survive the way to an offset and back. Offsets count from the bottom
    // left, so TopLeft is (0, 1).
    for (int p = 0; p <= 8; ++p)
    {
        const auto pivot = static_cast<PivotPoint>(p);
        EXPECT_EQ(PelkMathUtil::PivotFromOffset(PelkMathUtil::PivotOffset(pivot)), pivot) << p;
    }
    EXPECT_EQ(PelkMathUtil::PivotOffset(PivotPoint::TopLeft), Vector2(0.0f, 1.0f));
    EXPECT_EQ(PelkMathUtil::PivotOffset(PivotPoint::BottomRight), Vector2(1.0f, 0.0f));
    // An offset that belongs to no pivot gives Center and not the nearest one, which would be Top.
    EXPECT_EQ(PelkMathUtil::PivotFromOffset({0.3f, 0.9f}), PivotPoint::Center);
}

TEST(PelkMaths, FitRectInsideMovesTheRectangleIntoTheArea)
{
    // The result is the distance to move the rectangle, not its new place: -5 to 5 needs +5, 95 to
    // 105 needs -5. A rectangle of 120 in an area of 100 exceeds it by 20, so the area counts as
    // -20 to 120; -10 to 110 fits into that, and -30 to 90 needs +10.
    const struct {
        Vector2 min, max, areaMin, areaMax, offset;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 0}, {100, 100}, {0, 0}},
        {{-5, 0}, {5, 10}, {0, 0}, {100, 100}, {5, 0}},
        {{95, 0}, {105, 10}, {0, 0}, {100, 100}, {-5, 0}},
        // Larger than the area: widened by the excess on both sides.
        {{-10, 0}, {110, 10}, {0, 0}, {100, 100}, {0, 0}},
        {{-30, 0}, {90, 10}, {0, 0}, {100, 100}, {10, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PelkMathUtil::FitRectInside(c.min, c.max, c.areaMin, c.areaMax), c.offset) << c.min.x;
}

TEST_F(WidgetScene, MovingAnEdgePastTheMinimumKeepsTheOtherEdge)
{
    PelkTestQuad* w = Quad("Dragged", Root("Top"));
    const auto [left, right, centre] = Edges(w);
    // The first number moves the left edge. The quad spans -50 to 50, so 200 would carry that edge
    // to 150, past the right one. The width stops at the minimum of 2 and the left edge at 48,
    // with the right edge still at 50.
    PelkMathUtil::MoveWidgetEdges(w, 200.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(w->width, 2);
    EXPECT_FLOAT_EQ(std::get<1>(Edges(w)), right) << "the undragged right edge";
    (void)left;
    (void)centre;
    // No edge moves here, so the height stays at 100, which is within the limits given.
    PelkMathUtil::MoveWidgetEdges(w, 0.0f, 0.0f, 0.0f, 0.0f, 10, 10, 100000, 100000);
    EXPECT_EQ(w->height, 100);

    // A missing widget is ignored; the test passes if the call returns.
    PelkMathUtil::MoveWidgetEdges(nullptr, 1.0f, 1.0f, 1.0f, 1.0f);
}

TEST_F(WidgetScene, RelativeBoundsGatherEnabledWidgets)
{
    OE::GameObject* top = Root("Top");
    PelkTestQuad* a = Quad("A", top, {-50, 0, 0});
    PelkTestQuad* b = Quad("B", top, {50, 0, 0});
    a->SetSize(20, 20);
    b->SetSize(20, 40);
    // A covers -60 to -40 and B 40 to 60 across, and B is the taller at -20 to 20, so it sets the
    // vertical extent. Without B the upper corner falls back to A's own, (-40, 10).
    OE::Bounds all = PelkMathUtil::RelativeWidgetBounds(top->get_transform());
    EXPECT_EQ(all.get_min(), Vector3(-60, -20, 0));
    EXPECT_EQ(all.get_max(), Vector3(60, 20, 0));
    b->set_enabled(false);
    all = PelkMathUtil::RelativeWidgetBounds(top->get_transform());
    EXPECT_EQ(all.get_max(), Vector3(-40, 10, 0));
    // Without a transform the bounds are empty rather than an error.
    EXPECT_EQ(PelkMathUtil::RelativeWidgetBounds(nullptr).get_size(), Vector3());

    // A clipping panel below counts with its own corners, not its widgets'.
    auto* clip = Add<Pelk::UIPanel>(NewObject("Clip", top, {0, 0, 0}));
    clip->set_clipMode(Pelk::ClipMode::SoftEdge);
    // The region is a centre and a size: 40 by 30 around 0 covers -20 to 20 and -15 to 15. Joined
    // with A this gives (-60, -15) to (20, 15), and the quad at x 500 leaves no trace.
    clip->set_baseClipRegion({0, 0, 40, 30});
    Quad("Far", clip->get_gameObject(), {500, 0, 0});
    all = PelkMathUtil::RelativeWidgetBounds(top->get_transform());
    EXPECT_EQ(all.get_min(), Vector3(-60, -15, 0));
    EXPECT_EQ(all.get_max(), Vector3(20, 15, 0));
}

TEST_F(WidgetScene, TheDpiScaleOfAPhoneWithoutDpiIsEven)
{
    // The screen knows no dpi here (it says -1) and the platform is 8: 96 / 160 of the height.
    const struct {
        // The factor is 0.6, and an odd result goes up to the next even number: 33 gives 19.8,
        // rounded to 20, while 35 gives 21 and then 22.
        int32_t height, scaled;
    } cases[] = {{33, 20}, {640, 384}, {35, 22}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PelkMathUtil::ScaleForDPI(c.height), c.scaled) << c.height;
}

// ---- Generic tools ----

TEST_F(WidgetScene, UpwardSearchesAndNamedChildren)
{
    OE::GameObject* top = Root("Top");
    PelkTestQuad* outer = Quad("Outer", top);
    OE::GameObject* middle = NewObject("Middle", outer->get_gameObject());
    PelkTestQuad* inner = Quad("Inner", middle);
    // The search starts at the object itself and climbs; Middle has no quad, so it ends at its
    // parent.
    EXPECT_EQ(Pelk::PelkTools::FindUpward<PelkTestQuad>(middle), outer);
    inner->get_gameObject()->SetActive(false);
    EXPECT_EQ(Pelk::PelkTools::FindUpward<PelkTestQuad>(inner->get_gameObject()), inner) << "inactive counts";
    // The two overloads differ: given a game object the search accepts an inactive one, given a
    // transform it climbs on to the next active one.
    EXPECT_EQ(Pelk::PelkTools::FindUpward<PelkTestQuad>(inner->get_transform()), outer) << "inactive is passed";
    // The cast is needed because a bare nullptr would fit both overloads.
    EXPECT_EQ(Pelk::PelkTools::FindUpward<PelkTestQuad>(static_cast<OE::GameObject*>(nullptr)), nullptr);

    PelkTestQuad* child = Pelk::PelkTools::CreateChild<PelkTestQuad>(top);
    // A created child is named after its full type name, namespace included.
    EXPECT_EQ(ScriptStringToUtf8(child->get_gameObject()->get_name()), "PelkTests.PelkTestQuad");
    EXPECT_EQ(child->get_transform()->get_parent(), top->get_transform());
    Array<PelkTestQuad*>* all = Pelk::PelkTools::FindAllOfType<PelkTestQuad>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Count(), 2) << "outer and the new child; the inactive one is not found";
}

}  // namespace PelkWidgetTests
