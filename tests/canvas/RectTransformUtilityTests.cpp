/*
 * Tests how screen points and rects are checked and snapped against canvas elements. The tests
 * build their objects through the scene runtime that the fixture starts, then compare results with
 * values worked out by hand. Hit tests run with and without a camera, and snapping runs on
 * screen-space canvases and then on a world-space one and on null arguments.
 */
#include <gtest/gtest.h>

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/canvas/RectTransformUtility.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "canvas/RectTransformTestSupport.h"

using namespace RectTransformUtility;

namespace {

class RectTransformUtilityTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so the runtime start runs before the test body
    // creates objects.
    RectTransformUtilityTest() { StartSceneRuntime(); }

    // A screen-space canvas at the scale whose rect is (-284, -160, 568, 320).
    static Canvas* MakeCanvas(float scaleFactor, int renderMode = Canvas::kScreenSpaceOverlay)
    {
        RectTransform* rect = MakeRectTransformObject("canvas");
        // The cast is unchecked: it relies on the component name matching the Canvas type.
        auto* canvas = static_cast<Canvas*>(AddComponentByName(rect->GetGameObject(), "Canvas"));
        canvas->SetRenderMode(renderMode);
        canvas->SetScaleFactor(scaleFactor);
        rect->SetSizeDelta(Vector2f(568, 320));
        return canvas;
    }
};

void ExpectNear(const Vector2f& got, const Vector2f& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

}  // namespace

TEST_F(RectTransformUtilityTest, WithoutACameraEdgesAreInsideAndTheOutsideIsNot)
{
    RectTransform* rect = MakeRectTransformObject("rect");
    // With the local position added, the rect covers x 90 to 110 and y 45 to 55. The cases touch
    // edges on both sides, then step just outside, as with 89.99 against 90.
    rect->SetSizeDelta(Vector2f(20, 10));  // rect (-10, -5, 20, 10)
    rect->SetLocalPosition(Vector3f(100, 50, 0));
    struct Case {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {{100, 50}, true},   {{90, 50}, true},   {{110, 55}, true},   {{100, 45}, true},
        {{89.99f, 50}, false}, {{100, 55.01f}, false}, {{111, 56}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectangleContainsScreenPoint(rect, c.point, nullptr), c.inside) << c.point.x << ", " << c.point.y;
    // A null rect without a camera counts as containing the point, however far out it lies.
    EXPECT_TRUE(RectangleContainsScreenPoint(nullptr, Vector2f(1e6f, 1e6f), nullptr));
}

TEST_F(RectTransformUtilityTest, WithACameraTheRayThroughThePointMustHitTheRect)
{
    // The window size fixes which ray a screen point stands for: at 640 x 480, (320, 240) is the
    // centre, so its ray runs along the view axis into the rect. (5, 5) is near a corner and
    // misses.
    CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, 640, 480));
    GameObject* eye = MakeGameObject("camera", false);
    eye->GetTransform()->Reset();
    auto* camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera"));
    RectTransform* rect = MakeRectTransformObject("rect");
    rect->SetSizeDelta(Vector2f(2, 2));
    rect->SetLocalPosition(Vector3f(0, 0, 10));  // 2 x 2 across the view axis
    EXPECT_TRUE(RectangleContainsScreenPoint(rect, Vector2f(320, 240), camera));
    EXPECT_FALSE(RectangleContainsScreenPoint(rect, Vector2f(5, 5), camera));
}

TEST_F(RectTransformUtilityTest, PointsSnapToThePixelsOfAScreenSpaceCanvas)
{
    Canvas* canvas = MakeCanvas(2);
    RectTransform* element = MakeRectTransformObject("element", canvas->GetRectTransform());
    // At scale 2 the snapping step is half a unit: 10.3 * 2 = 20.6 rounds to 21, giving 10.5, and
    // 4.9 * 2 = 9.8 rounds to 10, giving 5.
    ExpectNear(PixelAdjustPoint(Vector2f(10.3f, 4.9f), element, canvas), Vector2f(10.5f, 5.0f));

    // An ancestor's sub-pixel position is taken off before snapping.
    Canvas* unit = MakeCanvas(1);
    RectTransform* middle = MakeRectTransformObject("middle", unit->GetRectTransform());
    middle->SetAnchoredPosition(Vector2f(0.3f, 0));
    RectTransform* inner = MakeRectTransformObject("inner", middle);
    EXPECT_NEAR(CalculatePixelOffset(inner, unit->GetRectTransform(), 1).x, -0.3f, 1e-5f);
    // The result 9.7 plus the 0.3 of "middle" lands on the whole pixel 10.
    ExpectNear(PixelAdjustPoint(Vector2f(10.4f, 0), inner, unit), Vector2f(9.7f, 0));
}

TEST_F(RectTransformUtilityTest, RectsSnapEdgeByEdge)
{
    Canvas* canvas = MakeCanvas(2);
    RectTransform* element = MakeRectTransformObject("element", canvas->GetRectTransform());
    element->SetSizeDelta(Vector2f(10.2f, 5.6f));  // rect (-5.1, -2.8, 10.2, 5.6)
    // Each edge is rounded by itself: bottom -2.8 * 2 = -5.6 goes to -6, so -3, and top 2.8 goes
    // to 3, so the height is 6. Rounding the height alone would give 5.6 * 2 = 11.2, then 11, so
    // 5.5.
    const Rectf snapped = PixelAdjustRect(element, canvas);
    EXPECT_NEAR(snapped.x, -5.0f, 1e-4f);
    EXPECT_NEAR(snapped.y, -3.0f, 1e-4f);
    EXPECT_NEAR(snapped.width, 10.0f, 1e-4f);
    EXPECT_NEAR(snapped.height, 6.0f, 1e-4f);
    EXPECT_EQ(PixelAdjustRect(nullptr, canvas), Rectf(0, 0, 0, 0));
}

TEST_F(RectTransformUtilityTest, NothingSnapsWithoutAScreenSpaceCanvas)
{
    // Scale, size and point repeat those of the snapping tests, so snapping by mistake would show,
    // for example as 10.5 instead of 10.3. The comparisons are exact because the input must come
    // back unchanged.
    Canvas* world = MakeCanvas(2, Canvas::kWorldSpace);
    RectTransform* element = MakeRectTransformObject("element", world->GetRectTransform());
    element->SetSizeDelta(Vector2f(10.2f, 5.6f));
    const Vector2f point(10.3f, 4.9f);
    EXPECT_EQ(PixelAdjustPoint(point, element, world), point);
    EXPECT_EQ(PixelAdjustRect(element, world), element->GetRect());
    EXPECT_EQ(PixelAdjustPoint(point, element, nullptr), point);
    EXPECT_EQ(PixelAdjustPoint(point, nullptr, world), point);
    EXPECT_EQ(PixelAdjustRect(element, nullptr), element->GetRect());
}
