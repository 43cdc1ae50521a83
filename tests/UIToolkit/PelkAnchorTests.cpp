// orvane-test: game-scripts
// Anchors and stretches: the nine sides of a container widget's area with
// their offsets and rounding, panel areas, the stretch styles on widgets,
// panels and plain scales, run-once components placing again on a screen
// size change, and pixel snapping leaving anchored objects alone.
#include <gtest/gtest.h>

#include <cmath>

#include "Racing/RaceTestSupport.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkAnchor.h"
#include "Scripts/UIToolkit/UI/PelkStretch.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkAnchorTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Vector2;
using OE::Vector3;
using Pelk::PelkAnchor;
using Pelk::PelkStretch;
using Pelk::PelkWidget;
using Pelk::UIPanel;
using Side = PelkAnchor::AnchorSide;
using Style = PelkStretch::StretchStyle;

// Everything hangs below one frame object, which stands at the origin unscaled unless a test moves
// it. Local and world positions then agree, and expected values can be read straight from the
// container's size.
class LayoutScene : public PelkTestScene::Scene {
protected:
    // The frame's panel holds the widgets (none builds an interface root).
    void SetUp() override
    {
        Scene::SetUp();
        frame = Root("Frame");
        Add<UIPanel>(frame);
    }
    // A container widget of the size centred on the frame's origin.
    PelkWidget* Container(int32_t w, int32_t h)
    {
        auto* widget = Add<PelkWidget>(NewObject("Container", frame));
        widget->get_transform()->set_localPosition({});
        widget->SetSize(w, h);
        return widget;
    }
    PelkAnchor* NewAnchor(OE::GameObject* container, Side side)
    {
        // The start differs in x and y from all the places the tests expect, so an anchor that
        // never moved is noticed. The depth of 3 should survive the placing.
        OE::GameObject* go = NewObject("Anchored", frame, {7.0f, 9.0f, 3.0f});
        auto* anchor = Add<PelkAnchor>(go);
        // Container and side are filled in before the first frame, since the anchor places itself
        // there and may then switch itself off.
        anchor->container = container;
        anchor->side = side;
        return anchor;
    }
    static Vector3 At(PelkAnchor* anchor) { return anchor->get_transform()->get_position(); }

    OE::GameObject* frame = nullptr;
};

TEST_F(LayoutScene, EachSideOfA200By100AreaCorneredAtMinus100Minus50)
{
    PelkWidget* container = Container(200, 100);
    struct Row {
        Side side;
        float x, y;
    };
    // The y axis points up, so the top sides are at +50. The area is stored by its lower left
    // corner and its size, which is why x and y stay at -100 and -50 for all nine sides.
    const Row rows[] = {
        {Side::AtBottomLeft, -100, -50}, {Side::AtLeft, -100, 0},  {Side::AtTopLeft, -100, 50},
        {Side::AtTop, 0, 50},            {Side::AtTopRight, 100, 50}, {Side::AtRight, 100, 0},
        {Side::AtBottomRight, 100, -50}, {Side::AtBottom, 0, -50},  {Side::AtCenter, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.side));
        PelkAnchor* anchor = NewAnchor(container->get_gameObject(), row.side);
        Frame();
        EXPECT_TRUE(anchor->hasStarted);
        EXPECT_FLOAT_EQ(anchor->area.x, -100.0f);
        EXPECT_FLOAT_EQ(anchor->area.y, -50.0f);
        EXPECT_FLOAT_EQ(anchor->area.width, 200.0f);
        EXPECT_FLOAT_EQ(anchor->area.height, 100.0f);
        // The depth stays the anchor's own.
        ExpectNear(At(anchor), {row.x, row.y, 3.0f});
    }
}

TEST_F(LayoutScene, OffsetsAddToTheSideAndTheSumRoundsHalvesToEven)
{
    PelkWidget* container = Container(200, 100);
    struct Row {
        Vector2 fraction, shift;
        float x, y;
    };
    // The fraction is multiplied by the area's size, the shift is added in pixels, and the sum is
    // rounded. Second row: -0.25 * 100 - 2 = -27. The side is the centre, whose own position is 0,
    // so the results show the offsets alone. Rounding halves away from zero would give 1, -3 and 3
    // in the last two rows.
    const Row rows[] = {
        {{0.5f, 0.0f}, {}, 100, 0},             // half the width to the right
        {{0.0f, -0.25f}, {3, -2}, 3, -27},      // a quarter of the height down, then pixels
        {{}, {0.5f, 1.5f}, 0, 2},               // 0.5 -> 0, 1.5 -> 2
        {{}, {-2.5f, 2.5f}, -2, 2},             // -2.5 -> -2, 2.5 -> 2
    };
    for (const Row& row : rows) {
        PelkAnchor* anchor = NewAnchor(container->get_gameObject(), Side::AtCenter);
        anchor->fractionOffset = row.fraction;
        anchor->pixelShift = row.shift;
        Frame();
        ExpectNear(At(anchor), {row.x, row.y, 3.0f});
    }
}

TEST_F(LayoutScene, TheAreaIsInTheContainersParentSpaceAndGoesBackToWorldSpace)
{
    frame->get_transform()->set_position({10.0f, 20.0f, 0.0f});
    frame->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    PelkWidget* container = Container(200, 100);
    PelkAnchor* anchor = NewAnchor(container->get_gameObject(), Side::AtTopRight);
    Frame();
    // The corner (100, 50) in the frame's space becomes 2 * 100 + 10 = 210 and 2 * 50 + 20 = 120
    // in the world. The depth is compared with itself and so is not tested here.
    ExpectNear(At(anchor), {210.0f, 120.0f, At(anchor).z});
}

TEST_F(LayoutScene, AClippingPanelGivesItsClipRegionInItsOwnSpace)
{
    OE::GameObject* holder = NewObject("Panel", frame, {5.0f, 0.0f, 0.0f});
    auto* panel = Add<UIPanel>(holder);
    panel->set_clipMode(Pelk::ClipMode::SoftEdge);
    // The region is given as centre and size, so its lower left corner is (-100, -50) in the
    // panel's own space, and that is what the area holds. The panel stands at x = 5, which moves
    // the anchor to -95 in the world.
    panel->set_baseClipRegion(OE::Vector4(0.0f, 0.0f, 200.0f, 100.0f));
    PelkAnchor* anchor = NewAnchor(holder, Side::AtBottomLeft);
    Frame();
    EXPECT_FLOAT_EQ(anchor->area.x, -100.0f);
    EXPECT_FLOAT_EQ(anchor->area.y, -50.0f);
    ExpectNear(At(anchor), {-95.0f, -50.0f, 3.0f});
}

TEST_F(LayoutScene, WithoutContainerTheCamerasScreenCornerIsTheTarget)
{
    PlayerApi::SurfaceSizeChanged(1024, 768, ScreenManager::kLandscapeLeft);
    auto* camera = NewObject("Camera", nullptr, {0, 0, -10})->AddComponent<OE::Camera>();
    roots.push_back(camera->get_gameObject());
    camera->set_orthographic(true);
    // Half the screen's height of 768, so one world unit is one pixel and the camera sees x from
    // -512 to 512 and y from -384 to 384.
    camera->set_orthographicSize(384);
    PelkAnchor* anchor = NewAnchor(nullptr, Side::AtTopRight);
    anchor->viewCamera = camera;
    // The corner (1024, 768) plus the shift is (999.6, 759.5). It rounds to (1000, 760), the half
    // going to the even number. The anchor at z = 3 lies 13 in front of the camera at z = -10 and
    // keeps that distance.
    anchor->pixelShift = {-24.4f, -8.5f};
    Frame();
    EXPECT_FLOAT_EQ(anchor->area.width, 1024.0f);
    EXPECT_FLOAT_EQ(anchor->area.height, 768.0f);
    // (1000, 760) on screen, at the anchor's depth in the camera.
    ExpectNear(At(anchor), {1000.0f - 512.0f, 760.0f - 384.0f, 3.0f}, 1e-2f);
}

TEST_F(LayoutScene, NothingMovesWithoutContainerOrCamera)
{
    PelkAnchor* anchor = NewAnchor(nullptr, Side::AtTopRight);
    // Cleared explicitly, so the anchor has no camera whatever it was given when it was added.
    anchor->viewCamera = nullptr;
    Frame();
    ExpectNear(At(anchor), {7.0f, 9.0f, 3.0f});
}

TEST_F(LayoutScene, ALegacyContainerBecomesTheContainer)
{
    PelkWidget* container = Container(200, 100);
    PelkAnchor* anchor = NewAnchor(nullptr, Side::AtRight);
    anchor->legacyContainer = container;
    Frame();
    // The widget in the old field is replaced by its game object in the new one, and the old field
    // is emptied, so the change happens once.
    EXPECT_EQ(anchor->container, container->get_gameObject());
    EXPECT_EQ(anchor->legacyContainer, nullptr);
    ExpectNear(At(anchor), {100.0f, 0.0f, 3.0f});
}

TEST_F(LayoutScene, RunOnceSwitchesOffAndPlacesAgainOnlyOnAScreenSizeChange)
{
    if (!OE::Application::get_isPlaying())
        GTEST_SKIP() << "run-once components stay on outside play mode";
    PelkWidget* container = Container(200, 100);
    PelkAnchor* anchor = NewAnchor(container->get_gameObject(), Side::AtTopRight);
    Frame();
    EXPECT_FALSE(anchor->get_enabled());
    // The anchor is off by now, so the wider container leaves it at x = 100. The screen size hook
    // reaches it all the same and places it at 400 / 2 = 200, without switching it on again.
    container->SetSize(400, 100);
    Frame();
    ExpectNear(At(anchor), {100.0f, 50.0f, 3.0f});
    ASSERT_NE(Pelk::UICamera::onScreenSizeChanged, nullptr);
    Pelk::UICamera::onScreenSizeChanged->Invoke();
    ExpectNear(At(anchor), {200.0f, 50.0f, 3.0f});
    EXPECT_FALSE(anchor->get_enabled());

    // Gone with its object: the hook no longer calls it.
    OE::Object::DestroyImmediate(anchor->get_gameObject());
    // The hook can be null here, because the destroyed anchor may have been its last listener.
    if (Pelk::UICamera::onScreenSizeChanged != nullptr)
        Pelk::UICamera::onScreenSizeChanged->Invoke();
}

TEST_F(LayoutScene, AnAnchoredObjectKeepsItsPositionWhenTheTreeSnapsToPixels)
{
    OE::GameObject* anchored = NewObject("Anchored", frame, {1.5f, 2.5f, 0.0f});
    // Its presence is enough to protect the object. It is switched off so that it cannot place the
    // object itself, which would hide what the snapping does.
    Add<PelkAnchor>(anchored)->set_enabled(false);
    OE::GameObject* plain = NewObject("Plain", frame, {1.5f, 2.5f, 0.0f});
    Pelk::PelkTools::SnapToPixelGrid(frame->get_transform());
    ExpectNear(anchored->get_transform()->get_localPosition(), {1.5f, 2.5f, 0.0f});
    // Both 1.5 and 2.5 become 2, as halves round to the even number.
    ExpectNear(plain->get_transform()->get_localPosition(), {2.0f, 2.0f, 0.0f});
}

// ---- Stretch ----

class StretchScene : public LayoutScene {
protected:
    // Works like NewAnchor: the container and style are in place before the first frame sizes the
    // object, and the remaining values can still be set until then.
    PelkStretch* NewStretch(OE::GameObject* go, OE::GameObject* container, Style style)
    {
        auto* stretch = Add<PelkStretch>(go);
        stretch->container = container;
        stretch->stretchStyle = style;
        return stretch;
    }
};

TEST_F(StretchScene, EveryStyleSizesAWidgetTo1600By900)
{
    PelkWidget* container = Container(1600, 900);
    struct Row {
        const char* name;
        Style style;
        Vector2 factor, design, inset;
        int32_t width, height;
    };
    // With a design of 4 by 3, filling matches the width and gives 1600 * 3 / 4 = 1200 in height,
    // while fitting matches the height and gives 900 * 4 / 3 = 1200 in width. Filling may exceed
    // the area, fitting never does. For 1 by 2 the same sides decide: 1600 by 3200 and 450 by 900.
    const Row rows[] = {
        {"fill keep ratio", Style::FillKeepRatio, {1, 1}, {4, 3}, {}, 1600, 1200},
        {"fit keep ratio", Style::FitKeepRatio, {1, 1}, {4, 3}, {}, 1200, 900},
        {"fill, taller design", Style::FillKeepRatio, {1, 1}, {1, 2}, {}, 1600, 3200},
        {"fit, taller design", Style::FitKeepRatio, {1, 1}, {1, 2}, {}, 450, 900},
        {"x only", Style::StretchX, {0.5f, 1}, {1, 1}, {}, 800, 100},
        {"y only", Style::StretchY, {1, 0.25f}, {1, 1}, {}, 100, 225},
        {"both with inset", Style::StretchXY, {1, 1}, {1, 1}, {10, 20}, 1590, 880},
        {"by height", Style::ByHeight, {0.5f, 1}, {1, 1}, {}, 450, 900},
        {"halves to even", Style::StretchXY, {1, 1}, {1, 1}, {0.5f, 1.5f}, 1600, 898},
        {"none", Style::NoStretch, {1, 1}, {1, 1}, {}, 100, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* widget = Add<PelkWidget>(NewObject("Stretched", frame));
        PelkStretch* stretch = NewStretch(widget->get_gameObject(), container->get_gameObject(), row.style);
        // The factor multiplies the area and the inset is subtracted before rounding: 1600 - 0.5 =
        // 1599.5 gives 1600, and 900 - 1.5 = 898.5 gives 898. ByHeight takes the width from the
        // height too, 0.5 * 900 = 450. An axis that the style leaves alone keeps the 100 the
        // widget had.
        stretch->sizeFactor = row.factor;
        stretch->designSize = row.design;
        stretch->inset = row.inset;
        Frame();
        EXPECT_EQ(widget->get_width(), row.width);
        EXPECT_EQ(widget->get_height(), row.height);
        // The result goes into the widget's size, so its scale must stay at 1 or the stretch would
        // count twice.
        ExpectNear(widget->get_transform()->get_localScale(), {1.0f, 1.0f, 1.0f});
    }
}

TEST_F(StretchScene, WithoutWidgetThePanelClipOrTheScaleTakesTheSize)
{
    PelkWidget* container = Container(1600, 900);
    auto* panel = Add<UIPanel>(NewObject("Clipped", frame));
    panel->set_clipMode(Pelk::ClipMode::SoftEdge);
    // The region holds the centre in x and y and the size in z and w. The stretch may replace the
    // width, 1600 - 100 = 1500, but has to keep the centre and the height.
    panel->set_baseClipRegion(OE::Vector4(5.0f, 6.0f, 10.0f, 10.0f));
    PelkStretch* clip = NewStretch(panel->get_gameObject(), container->get_gameObject(), Style::StretchX);
    clip->inset = {100.0f, 0.0f};

    OE::GameObject* plain = NewObject("Plain", frame);
    // A plain object takes the size as its scale in x and y. The unusual depth of 4 shows that z
    // is left alone.
    plain->get_transform()->set_localScale({1.0f, 1.0f, 4.0f});
    PelkStretch* scale = NewStretch(plain, container->get_gameObject(), Style::StretchXY);
    scale->inset = {100.0f, 50.0f};
    Frame();

    const OE::Vector4 region = panel->get_baseClipRegion();
    EXPECT_FLOAT_EQ(region.x, 5.0f);
    EXPECT_FLOAT_EQ(region.y, 6.0f);
    EXPECT_FLOAT_EQ(region.z, 1500.0f);
    EXPECT_FLOAT_EQ(region.w, 10.0f) << "StretchX keeps the clip height";
    ExpectNear(plain->get_transform()->get_localScale(), {1500.0f, 850.0f, 4.0f});
}

TEST_F(StretchScene, AnAreaWithoutHeightOrADesignWithoutSizeDoesNotCrash)
{
    PelkWidget* container = Container(1600, 2);
    auto* widget = Add<PelkWidget>(NewObject("Stretched", frame));
    PelkStretch* stretch = NewStretch(widget->get_gameObject(), container->get_gameObject(), Style::FillKeepRatio);
    // A design of 0 by 0 has no ratio to keep. The test does not fix the resulting size; it asks
    // for a widget of at least 2 by 2.
    stretch->designSize = {0.0f, 0.0f};
    Frame();
    EXPECT_GE(widget->get_width(), 2);
    EXPECT_GE(widget->get_height(), 2);
}

TEST_F(StretchScene, RunOnceSizesAgainAfterAScreenSizeChange)
{
    if (!OE::Application::get_isPlaying())
        GTEST_SKIP() << "run-once components stay on outside play mode";
    PelkWidget* container = Container(1600, 900);
    auto* widget = Add<PelkWidget>(NewObject("Stretched", frame));
    PelkStretch* stretch = NewStretch(widget->get_gameObject(), container->get_gameObject(), Style::StretchXY);
    Frame();
    EXPECT_FALSE(stretch->get_enabled());
    container->SetSize(800, 600);
    // The stretch has switched itself off, so another frame leaves the width at 1600 although the
    // container shrank. The hook is what makes it read the container again.
    Frame();
    EXPECT_EQ(widget->get_width(), 1600);
    Pelk::UICamera::onScreenSizeChanged->Invoke();
    EXPECT_EQ(widget->get_width(), 800);
    EXPECT_EQ(widget->get_height(), 600);
}

}  // namespace PelkAnchorTests
