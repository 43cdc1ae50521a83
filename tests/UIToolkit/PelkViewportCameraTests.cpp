// orvane-test: game-scripts
// The viewport camera: the rectangle spanned by two markers seen through
// the source camera becomes its camera's viewport, with an orthographic
// size in proportion to the rectangle's height; without markers the camera
// is left alone.
#include <gtest/gtest.h>

#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/UI/PelkViewportCamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkViewportCameraTests {

namespace OE = OrvaneEngine;
using Pelk::PelkViewportCamera;

// The case tables divide evenly by this size: pixel 256 is 256 / 1024 = 0.25 of the width and
// pixel 576 is 576 / 768 = 0.75 of the height.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Sets up two cameras and two markers: source looks at the markers, preview sits on the same
// object as the component and receives the result. The markers are created but not handed to the
// component, so a test can run with both, with one or with neither.
class PelkViewportScene : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        // The size has to be known before any marker is seen through a camera, because Place and
        // the expected rectangles are both reckoned from it.
        PlayerApi::SurfaceSizeChanged(kScreenWidth, kScreenHeight, ScreenManager::kLandscapeLeft);
        // One world unit per pixel, the screen's centre at the origin.
        source = Root("Source")->AddComponent<OE::Camera>();
        source->set_orthographic(true);
        // An orthographic size is half the visible height, so 384 shows 768 units over 768 pixels.
        source->set_orthographicSize(kScreenHeight * 0.5f);
        // Pulled back along z so that the markers, placed at z 0, lie in front of the camera.
        source->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        OE::GameObject* viewObject = Root("Preview");
        preview = viewObject->AddComponent<OE::Camera>();
        preview->set_orthographic(true);
        // A value the component cannot reach here: with fullSize 3 and a rectangle no taller than
        // the screen it writes at most 3. A size still at 5 therefore proves that nothing was
        // written.
        preview->set_orthographicSize(5.0f);
        viewport = viewObject->AddComponent<PelkViewportCamera>();
        viewport->sourceCamera = source;
        viewport->fullSize = 3.0f;
        topLeft = Root("Top left")->get_transform();
        bottomRight = Root("Bottom right")->get_transform();
    }
    // A marker at a screen pixel.
    static void Place(OE::Transform* marker, float x, float y)
    {
        // Undoes the source camera's projection. Pixels count from the lower left corner, so (256,
        // 576) becomes (256 - 512, 576 - 384) = (-256, 192).
        marker->set_position({x - kScreenWidth * 0.5f, y - kScreenHeight * 0.5f, 0.0f});
    }

    OE::Camera* source = nullptr;
    OE::Camera* preview = nullptr;
    PelkViewportCamera* viewport = nullptr;
    OE::Transform* topLeft = nullptr;
    OE::Transform* bottomRight = nullptr;
};

// Start and LateUpdate are called by hand, without a frame. One Start serves all the cases, so
// LateUpdate has to work the rectangle out afresh from the markers' current positions.
TEST_F(PelkViewportScene, TheMarkersSpanTheCamerasViewportAndSetItsSize)
{
    struct Case {
        const char* what;
        float left, top, right, bottom;
        OE::Rect rect;
    };
    // y grows upwards, so top is the larger number and the rectangle's y comes from the bottom
    // marker. The strip: x = 128 / 1024 = 0.125, y = 576 / 768 = 0.75, width = (896 - 128) / 1024
    // = 0.75, height = (768 - 576) / 768 = 0.25, and the size is 3 * 0.25 = 0.75.
    const Case cases[] = {
        {"the middle half", 256, 576, 768, 192, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"the whole screen", 0, 768, 1024, 0, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"the lower left quarter", 0, 384, 512, 0, {0.0f, 0.0f, 0.5f, 0.5f}},
        {"a strip at the top", 128, 768, 896, 576, {0.125f, 0.75f, 0.75f, 0.25f}},
    };
    viewport->topLeft = topLeft;
    viewport->bottomRight = bottomRight;
    viewport->Start();
    for (const Case& c : cases)
    {
        Place(topLeft, c.left, c.top);
        Place(bottomRight, c.right, c.bottom);
        viewport->LateUpdate();
        const OE::Rect rect = preview->get_rect();
        EXPECT_FLOAT_EQ(rect.x, c.rect.x) << c.what;
        EXPECT_FLOAT_EQ(rect.y, c.rect.y) << c.what;
        EXPECT_FLOAT_EQ(rect.width, c.rect.width) << c.what;
        EXPECT_FLOAT_EQ(rect.height, c.rect.height) << c.what;
        EXPECT_FLOAT_EQ(preview->get_orthographicSize(), viewport->fullSize * c.rect.height) << c.what;
    }
}

// Here the scene's own frame drives the component. Moving the right edge from 768 to 512 halves
// the width to 256 / 1024 = 0.25, while the height stays (576 - 192) / 768 = 0.5 and so the size
// stays 3 * 0.5 = 1.5.
TEST_F(PelkViewportScene, MarkersMovedDuringTheFrameAreFollowedInItsLateUpdate)
{
    viewport->topLeft = topLeft;
    viewport->bottomRight = bottomRight;
    Place(topLeft, 256, 576);
    Place(bottomRight, 768, 192);
    Frame();
    EXPECT_FLOAT_EQ(preview->get_rect().width, 0.5f);
    Place(bottomRight, 512, 192);
    Frame();
    EXPECT_FLOAT_EQ(preview->get_rect().width, 0.25f);
    EXPECT_FLOAT_EQ(preview->get_orthographicSize(), 1.5f);
}

TEST_F(PelkViewportScene, WithoutBothMarkersTheCameraIsLeftAlone)
{
    // Start runs with neither marker set and has to accept that.
    viewport->Start();
    viewport->topLeft = topLeft;
    Place(topLeft, 256, 576);
    viewport->LateUpdate();
    // x 0 and width 1 are the full-screen rectangle the preview camera began with.
    const OE::Rect rect = preview->get_rect();
    EXPECT_FLOAT_EQ(rect.x, 0.0f);
    EXPECT_FLOAT_EQ(rect.width, 1.0f);
    EXPECT_FLOAT_EQ(preview->get_orthographicSize(), 5.0f);
    // A marker destroyed later counts as missing.
    viewport->bottomRight = bottomRight;
    // The marker goes at once, not at the end of a frame, so the very next LateUpdate meets a
    // destroyed object while the other marker is still valid.
    OE::Object::DestroyImmediate(bottomRight->get_gameObject());
    viewport->LateUpdate();
    EXPECT_FLOAT_EQ(preview->get_orthographicSize(), 5.0f);
}

TEST_F(PelkViewportScene, AScreenWithoutPixelsLeavesTheCameraAlone)
{
    viewport->topLeft = topLeft;
    viewport->bottomRight = bottomRight;
    Place(topLeft, 256, 576);
    Place(bottomRight, 768, 192);
    viewport->Start();
    // The screen shrinks after Start, so LateUpdate alone has to cope. With 0 by 0 pixels a marker
    // has no share of the screen, and the camera must keep its old rectangle and size.
    PlayerApi::SurfaceSizeChanged(0, 0, ScreenManager::kLandscapeLeft);
    viewport->LateUpdate();
    EXPECT_FLOAT_EQ(preview->get_rect().width, 1.0f);
    EXPECT_FLOAT_EQ(preview->get_orthographicSize(), 5.0f);
}

TEST_F(PelkViewportScene, WithoutASourceCameraTheMainCameraIsUsedAndNoneLeavesTheCameraAlone)
{
    viewport->sourceCamera = nullptr;
    viewport->topLeft = topLeft;
    viewport->bottomRight = bottomRight;
    Place(topLeft, 256, 576);
    Place(bottomRight, 768, 192);
    viewport->Start();
    // Start fills an empty source with the main camera.
    EXPECT_EQ(viewport->sourceCamera, OE::Camera::get_main());
    // Emptied again after Start, the field leaves LateUpdate with both markers but no camera to
    // see them through, and it must not write to the preview.
    viewport->sourceCamera = nullptr;
    viewport->LateUpdate();
    EXPECT_FLOAT_EQ(preview->get_orthographicSize(), 5.0f);
}

}  // namespace PelkViewportCameraTests
