// orvane-test: game-scripts
// The screen anchor: the camera's corner rounded to whole pixels, offsets in
// percent of the widget's size on screen, placing once and again on a
// screen-size change, and what it needs to place at all.
#include <gtest/gtest.h>

#include "Racing/RaceTestSupport.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/Racing/UI/ScreenAnchor.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/UI/PelkRoot.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace ScreenAnchorTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Vector2;
using OE::Vector3;
using Racing::ScreenAnchor;
using Side = ScreenAnchor::AnchorSide;

// A 1024 x 768 screen seen by an orthographic camera of size 384 at the
// origin, so that world x = screen x - 512 and world y = screen y - 384,
// and an interface root 768 virtual pixels tall.
class AnchorScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        PlayerApi::SurfaceSizeChanged(1024, 768, ScreenManager::kLandscapeLeft);
        camera = Root("Camera")->AddComponent<OE::Camera>();
        camera->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        camera->set_orthographic(true);
        camera->set_orthographicSize(384);
        root = Add<Pelk::PelkRoot>(Root("Interface"));
    }
    // A 100 x 40 widget under the root with an anchor to the camera's area.
    ScreenAnchor* NewAnchor(Side side)
    {
        OE::GameObject* go = NewObject("Anchored", root->get_gameObject(), {7.0f, 9.0f, 3.0f});
        Add<Pelk::PelkWidget>(go)->SetSize(100, 40);
        auto* anchor = Add<ScreenAnchor>(go);
        anchor->uiCamera = camera;
        anchor->side = side;
        return anchor;
    }
    static Vector3 At(ScreenAnchor* anchor) { return anchor->get_transform()->get_position(); }
    // On the screen point, to a hundredth of a pixel (the depth is the
    // anchor's own, moved with the root's scale).
    static void ExpectOnScreen(ScreenAnchor* anchor, float x, float y)
    {
        const Vector3 at = At(anchor);
        EXPECT_NEAR(at.x, x - 512.0f, 1e-2f);
        EXPECT_NEAR(at.y, y - 384.0f, 1e-2f);
    }

    OE::Camera* camera = nullptr;
    Pelk::PelkRoot* root = nullptr;
};

TEST_F(AnchorScene, TheSidePointsOfARectangle)
{
    const OE::Rect rect(-100, -50, 200, 100);
    struct Row {
        Side side;
        float x, y;
    };
    const Row rows[] = {
        {Side::BottomLeft, -100, -50}, {Side::Left, -100, 0},    {Side::TopLeft, -100, 50},
        {Side::Top, 0, 50},            {Side::TopRight, 100, 50}, {Side::Right, 100, 0},
        {Side::BottomRight, 100, -50}, {Side::Bottom, 0, -50},  {Side::Center, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.side));
        const Vector2 point = ScreenAnchor::SidePoint(rect, row.side);
        EXPECT_FLOAT_EQ(point.x, row.x);
        EXPECT_FLOAT_EQ(point.y, row.y);
    }
}

TEST_F(AnchorScene, TopRightWithoutContainerSitsOnTheCamerasCornerInWholePixels)
{
    ScreenAnchor* anchor = NewAnchor(Side::TopRight);
    Frame();
    EXPECT_FLOAT_EQ(anchor->area.width, 1024.0f);
    EXPECT_FLOAT_EQ(anchor->area.height, 768.0f);
    ExpectOnScreen(anchor, 1024.0f, 768.0f);

    // Half pixels round to even on an orthographic camera.
    ScreenAnchor* shifted = NewAnchor(Side::TopRight);
    shifted->pixelOffset = {-24.5f, -8.4f};
    Frame();
    ExpectOnScreen(shifted, 1000.0f, 760.0f);
}

TEST_F(AnchorScene, ARelativeOffsetIsInPercentOfTheWidgetOnScreen)
{
    struct Row {
        const char* name;
        Vector2 relative;
        float scaleX;
        float x, y;
    };
    const Row rows[] = {
        {"half the width right", {50.0f, 0.0f}, 1.0f, 562.0f, 384.0f},
        {"a quarter of the height down", {0.0f, -25.0f}, 1.0f, 512.0f, 374.0f},
        {"at scale 2", {50.0f, 0.0f}, 2.0f, 612.0f, 384.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScreenAnchor* anchor = NewAnchor(Side::Center);
        anchor->get_transform()->set_localScale({row.scaleX, 1.0f, 1.0f});
        anchor->relativeOffset = row.relative;
        Frame();
        ExpectOnScreen(anchor, row.x, row.y);
    }
}

TEST_F(AnchorScene, RunOnlyOncePlacesOnceAndAgainOnAScreenResize)
{
    if (!OE::Application::get_isPlaying())
        GTEST_SKIP() << "run-once components stay on outside play mode";
    ScreenAnchor* anchor = NewAnchor(Side::TopRight);
    Frame();
    EXPECT_TRUE(anchor->started);
    EXPECT_FALSE(anchor->get_enabled());
    anchor->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    Frame();
    ExpectNear(At(anchor), {1.0f, 2.0f, 3.0f});
    ASSERT_NE(Pelk::UICamera::onScreenSizeChanged, nullptr);
    Pelk::UICamera::onScreenSizeChanged->Invoke();
    ExpectOnScreen(anchor, 1024.0f, 768.0f);
}

TEST_F(AnchorScene, WithoutAWidgetEveryPlacementRaisesANullReference)
{
    OE::GameObject* go = NewObject("Bare", root->get_gameObject(), {7.0f, 9.0f, 3.0f});
    auto* anchor = Add<ScreenAnchor>(go);
    anchor->uiCamera = camera;
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(RaisedBy([&] { anchor->Update(); }).rfind("System.NullReferenceException:", 0), 0u);
    ExpectNear(At(anchor), {7.0f, 9.0f, 3.0f});
}

TEST_F(AnchorScene, NothingMovesWithoutContainerOrCamera)
{
    ScreenAnchor* anchor = NewAnchor(Side::TopRight);
    anchor->uiCamera = nullptr;
    anchor->Update();
    ExpectNear(At(anchor), {7.0f, 9.0f, 3.0f});
}

}  // namespace ScreenAnchorTests
