// orvane-test: game-scripts
// The tooltip: showing and hiding through the current tooltip, the fade
// (which snaps within a thousandth of its target), the fade-out when the
// event camera's hit moves to another object, the size around the text and
// the background's borders, and the placement that keeps it on the screen,
// through an orthographic interface camera or in pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "ManualHostClock.h"
#include "PelkTestFont.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "Scripts/UIToolkit/UI/UITooltip.h"
#include "UIToolkit/PelkTestScene.h"

namespace UITooltipTests {

namespace OE = OrvaneEngine;
using OE::Vector3;
using Pelk::UICamera;
using Pelk::UITooltip;

// The expected places below derive from this screen size: its halves, 512 and 384, are subtracted
// from pixel positions to count them from the centre.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

// Each test builds its tooltip through NewTooltip, puts the pointer in the input manager and calls
// the static Show. It then reads the result from the tooltip's own fields, or drives the fade by
// calling Update by hand after a clock step.
class TooltipScene : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        PlayerApi::SurfaceSizeChanged(kScreenWidth, kScreenHeight, ScreenManager::kLandscapeLeft);
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        // PointerAt writes to this manager, so it has to sit in its slot before a tooltip is shown
        // at the pointer.
        SetManagerSlot(kInputManagerSlot, input);
        // The hit object is static and outlives a test, so it is cleared on both sides. A stale
        // one would count as the hovered object of the next tooltip.
        UICamera::rayHitObject = nullptr;
    }
    void TearDown() override
    {
        UICamera::rayHitObject = nullptr;
        DeviceScene::TearDown();
    }
    // One world unit per pixel, the screen's centre at the origin.
    OE::Camera* InterfaceCamera()
    {
        OE::Camera* camera = Root("Interface camera")->AddComponent<OE::Camera>();
        camera->set_orthographic(true);
        // The orthographic size is half the visible height: 384 makes 768 units cover 768 pixels.
        camera->set_orthographicSize(kScreenHeight * 0.5f);
        camera->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        return camera;
    }
    // A tooltip with a label at labelOffset and, when asked, a background
    // whose sprite has borders (left 2, bottom 3, right 4, top 5).
    UITooltip* NewTooltip(OE::Camera* camera, bool withBackground, Vector3 labelOffset = {4.0f, -3.0f, 0.0f})
    {
        OE::GameObject* go = Root("Tooltip");
        auto* tooltip = RaceTests::Add<UITooltip>(go);
        tooltip->uiCamera = camera;
        label = RaceTests::Add<Pelk::UILabel>(RaceTests::NewObject("Label", go));
        label->SetPivotRaw(Pelk::PivotPoint::TopLeft);
        label->SetSize(200, 40);
        label->set_bitmapFont(PelkTestFont::MaterialFont(Root("Font")));
        label->get_transform()->set_localPosition(labelOffset);
        tooltip->text = label;
        if (withBackground)
        {
            auto* atlas = RaceTests::Add<Pelk::PelkAtlas>(Root("Atlas"));
            atlas->set_atlasMaterial(NewTexturedMaterial(32, 32));
            auto* record = NewScriptObject<Pelk::PelkSpriteData>();
            record->name = Text("frame");
            record->SetArea(0, 0, 16, 16);
            // Four different widths, so a mixed-up side shows in the sums: 2 + 4 across, 3 + 5
            // down.
            record->SetEdges(2, 3, 4, 5);
            atlas->get_records()->Add(record);
            background = RaceTests::Add<Pelk::PelkSprite>(RaceTests::NewObject("Background", go));
            background->SetSpriteByName(Text("frame"));
            background->SetAtlas(atlas);
            tooltip->background = background;
        }
        // Start comes last because it hides the widgets it finds; the label and background must
        // already be children by then.
        tooltip->Start();
        return tooltip;
    }
    // Pixels counted from the bottom left corner, so (1024, 0) is the bottom right one.
    void PointerAt(float x, float y) { input->SetMousePosition(Vector2f(x, y)); }
    // A frame that took a few real milliseconds (the first frames after a
    // reset keep the unscaled clock).
    void RealFrame()
    {
        // Advances at least one frame, and goes on while the unscaled step stays under 2 ms. The 3
        // ms sleep carries a normal frame over that limit.
        do
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            time->AdvanceFrame();
        } while (time->GetUnscaledDeltaTime() < 0.002);
    }
    // The label's printed size, as the tooltip measures it.
    OE::Vector2 Measured() { return label->get_measuredSize(); }

    InputManager* input = nullptr;
    Pelk::UILabel* label = nullptr;
    // Stays null unless NewTooltip was asked for a background.
    Pelk::PelkSprite* background = nullptr;
};

TEST_F(TooltipScene, TheStaticOperationsWorkOnTheCurrentTooltipOnly)
{
    // None yet: nothing happens.
    UITooltip::Show(Text("nobody"));
    UITooltip::Hide();
    EXPECT_FALSE(UITooltip::get_isVisible());

    UITooltip* tooltip = NewTooltip(nullptr, false);
    EXPECT_EQ(UITooltip::current, tooltip);
    UITooltip::Show(Text("Hello"));
    EXPECT_TRUE(UITooltip::get_isVisible());
    EXPECT_EQ(ScriptString::ToUtf8(label->get_text()), "Hello");
    UITooltip::Hide();
    EXPECT_FALSE(UITooltip::get_isVisible());
    UITooltip::ShowText(Text("Again"));
    EXPECT_TRUE(UITooltip::get_isVisible());

    // An empty text hides; so does a missing label.
    UITooltip::Show(Text(""));
    EXPECT_FALSE(UITooltip::get_isVisible());
    UITooltip::Show(Text("Back"));
    // The tooltip is visible at this point, so the next Show has to turn it off rather than merely
    // fail to turn it on.
    tooltip->text = nullptr;
    UITooltip::Show(Text("No label"));
    EXPECT_FALSE(UITooltip::get_isVisible());
    EXPECT_EQ(tooltip->hoverObject, nullptr);

    // Destroying the current tooltip clears the static pointer, which makes the later Show as
    // harmless as the one before any tooltip existed.
    OE::Object::DestroyImmediate(tooltip);
    EXPECT_EQ(UITooltip::current, nullptr);
    UITooltip::Show(Text("gone"));
    EXPECT_FALSE(UITooltip::get_isVisible());
}

TEST_F(TooltipScene, TheFadeSnapsAfter38FramesAt10PerSecondAnd60FramesPerSecond)
{
    // Replaces real time, so that each frame lasts exactly what the loop below advances.
    ManualHostClock clock;
    time->ResetTime();
    // The first frame after a reset and the resync frame keep the clock.
    for (int frame = 0; frame < 2; ++frame)
        time->AdvanceFrame();
    UITooltip* tooltip = NewTooltip(nullptr, false);
    // The frame count below holds for this speed only.
    ASSERT_EQ(tooltip->fadeSpeed, 10.0f);
    struct Case {
        const char* text;
        float target;
    };
    // The order matters: the first case leaves the alpha at 1, where the fade-out begins.
    const Case cases[] = {{"In", 1.0f}, {"", 0.0f}};
    for (const Case& c : cases)
    {
        UITooltip::Show(Text(c.text));
        int frames = 0;
        // An exact comparison can end the loop because the fade snaps to its target; the limit of
        // 100 stops a fade that never arrives.
        while (tooltip->currentAlpha != c.target && frames < 100)
        {
            clock.Advance(1.0 / 60.0);
            time->AdvanceFrame();
            tooltip->Update();
            ++frames;
        }
        // Each frame covers 10 / 60, a sixth of the remaining way. After 37 frames (5/6)^37, about
        // 0.00118, is left; after 38 it is about 0.00098, the first value under a thousandth.
        EXPECT_EQ(frames, 38) << "towards " << c.target;
        // Widgets get the square of the fade's alpha, which equals the alpha itself at 0 and 1.
        EXPECT_FLOAT_EQ(label->get_color().a, c.target);
    }
}

TEST_F(TooltipScene, ShowingSizesTheTooltipAroundTheTextAndTheBackgroundsBorders)
{
    UITooltip* tooltip = NewTooltip(nullptr, true);
    PointerAt(100, 600);
    UITooltip::Show(Text("Hello there"));
    const OE::Vector2 measured = Measured();
    ASSERT_GT(measured.x, 0.0f);
    // Left and right borders plus twice the label's inset from the left
    // one; bottom and top borders plus twice its inset from the bottom one.
    EXPECT_FLOAT_EQ(tooltip->size.x, measured.x + 2 + 4 + (4 - 2) * 2);
    EXPECT_FLOAT_EQ(tooltip->size.y, measured.y + 3 + 5 + (3 - 3) * 2);
    EXPECT_EQ(background->get_width(), Pelk::PelkTools::RoundVector(tooltip->size).x);
    EXPECT_EQ(background->get_height(), Pelk::PelkTools::RoundVector(tooltip->size).y);
    // In pixels about the screen's centre.
    EXPECT_FLOAT_EQ(tooltip->basePosition.x, 100.0f - kScreenWidth * 0.5f);
    EXPECT_FLOAT_EQ(tooltip->basePosition.y, 600.0f - kScreenHeight * 0.5f);
}

TEST_F(TooltipScene, WithoutACameraThePixelPositionStaysInsideTheRightAndBottomEdges)
{
    UITooltip* tooltip = NewTooltip(nullptr, false);
    ASSERT_EQ(tooltip->uiCamera, nullptr);
    // Only 4 pixels remain to the right and 2 below, while the tooltip extends right and down from
    // the pointer.
    PointerAt(1020, 2);
    UITooltip::Show(Text("Edge"));
    const OE::Vector2 measured = Measured();
    // The left edge moves back to 1024 - width, then 512 comes off for the centre. The top edge
    // likewise rises to the text's height before 384 comes off.
    EXPECT_FLOAT_EQ(tooltip->basePosition.x, kScreenWidth - measured.x - kScreenWidth * 0.5f);
    EXPECT_FLOAT_EQ(tooltip->basePosition.y, measured.y - kScreenHeight * 0.5f);
}

TEST_F(TooltipScene, AtTheBottomRightCornerTheTooltipEndsAtTheScreensEdges)
{
    OE::Camera* camera = InterfaceCamera();
    UITooltip* tooltip = NewTooltip(camera, false);
    PointerAt(kScreenWidth, 0);
    UITooltip::Show(Text("Corner"));
    const OE::Vector2 measured = Measured();
    // Viewport x = 1 - width / screen width, y = height / screen height,
    // one world unit per pixel, whole units.
    const Vector3 position = tooltip->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(position.x, Pelk::PelkTools::RoundVector({kScreenWidth * 0.5f - measured.x, 0, 0}).x);
    // The height goes through the x slot merely to have it rounded the same way.
    EXPECT_FLOAT_EQ(position.y, Pelk::PelkTools::RoundVector({measured.y - kScreenHeight * 0.5f, 0, 0}).x);
    EXPECT_FLOAT_EQ(tooltip->basePosition.x, position.x);
    EXPECT_FLOAT_EQ(tooltip->basePosition.y, position.y);

    // In the middle of the screen nothing needs moving in.
    PointerAt(512, 384);
    // The place is worked out anew at each Show, so the same text must be shown again after the
    // pointer moves.
    UITooltip::Show(Text("Corner"));
    EXPECT_FLOAT_EQ(tooltip->get_transform()->get_localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(tooltip->get_transform()->get_localPosition().y, 0.0f);
}

TEST_F(TooltipScene, ACameraOrParentWithoutSizeLeavesThePointersPlaceAndNoNaN)
{
    struct Case {
        const char* what;
        float orthographicSize;
        float parentScale;
        float x, y;
    };
    const Case cases[] = {
        {"a camera of size 0", 0.0f, 1.0f, 1024, 0},
        {"a parent scaled to 0", 384.0f, 0.0f, 1024, 0},
        {"a pointer far off the screen", 384.0f, 1.0f, 1e30f, -1e30f},
        {"a pointer at NaN", 384.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 5},
    };
    OE::Camera* camera = InterfaceCamera();
    UITooltip* tooltip = NewTooltip(camera, false);
    OE::Transform* parent = Root("Tooltip parent")->get_transform();
    tooltip->get_transform()->SetParent(parent, false);
    for (const Case& c : cases)
    {
        // One tooltip serves all cases, so both values are set each time; otherwise a zero from
        // one case would carry into the next.
        camera->set_orthographicSize(c.orthographicSize);
        parent->set_localScale({1.0f, c.parentScale, 1.0f});
        PointerAt(c.x, c.y);
        UITooltip::Show(Text("Odd"));
        const Vector3 world = tooltip->get_transform()->get_position();
        // Only NaN is ruled out here; an infinite coordinate would pass.
        EXPECT_FALSE(std::isnan(world.x) || std::isnan(world.y)) << c.what;
        EXPECT_TRUE(UITooltip::get_isVisible()) << c.what;
    }
}

TEST_F(TooltipScene, APointerThatIsNoNumberOrInfiniteGivesAFinitePixelPosition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The mixed pair checks that x and y are each made finite on their own.
    const float cases[][2] = {{nan, nan}, {inf, inf}, {-inf, -inf}, {nan, inf}};
    UITooltip* tooltip = NewTooltip(nullptr, false);
    for (const auto& c : cases)
    {
        PointerAt(c[0], c[1]);
        UITooltip::Show(Text("Odd"));
        EXPECT_TRUE(std::isfinite(tooltip->basePosition.x) && std::isfinite(tooltip->basePosition.y))
            << c[0] << " " << c[1];
        // Update writes the position again while fading in, so the result is checked after it too.
        tooltip->Update();
        const Vector3 position = tooltip->get_transform()->get_localPosition();
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << c[0] << " " << c[1];
    }
}

TEST_F(TooltipScene, ThePointerLeavingTheObjectStartsTheFadeOutInTheNextUpdate)
{
    UITooltip* tooltip = NewTooltip(nullptr, false);
    OE::GameObject* button = Root("Button");
    OE::GameObject* other = Root("Other");
    UICamera::rayHitObject = button;
    UITooltip::Show(Text("Button"));
    // Show remembers what was under the pointer; Update later compares the current hit with it.
    EXPECT_EQ(tooltip->hoverObject, button);
    tooltip->Update();
    EXPECT_EQ(tooltip->targetAlpha, 1.0f);
    // Changing the hit does nothing by itself: the next Update notices it, turns the target to 0
    // and forgets the object.
    UICamera::rayHitObject = other;
    tooltip->Update();
    EXPECT_EQ(tooltip->targetAlpha, 0.0f);
    EXPECT_EQ(tooltip->hoverObject, nullptr);
}

TEST_F(TooltipScene, FadingInSetsTheWidgetsAlphaAndShrinksAndSlidesIntoPlace)
{
    UITooltip* tooltip = NewTooltip(nullptr, true);
    // Start hid every widget.
    EXPECT_EQ(label->get_color().a, 0.0f);
    EXPECT_EQ(background->get_color().a, 0.0f);
    PointerAt(300, 300);
    UITooltip::Show(Text("Fade"));
    // Without elapsed time the alpha would stay at 0 and the checks below would prove nothing.
    RealFrame();
    tooltip->Update();
    const float alpha = tooltip->currentAlpha;
    ASSERT_GT(alpha, 0.0f);
    EXPECT_LE(alpha, 1.0f);
    EXPECT_FLOAT_EQ(label->get_color().a, alpha * alpha);
    EXPECT_FLOAT_EQ(background->get_color().a, alpha * alpha);
    // From 1.5 when hidden down to 1 when fully shown; an alpha of 0.5 gives 1.25.
    const float scale = 1.5f - 0.5f * alpha;
    RaceTests::ExpectNear(tooltip->get_transform()->get_localScale(), {scale, scale, scale});
    // The slide starts a quarter of the size left of and above the final place. Growth of a half
    // to the right and down then keeps the box's centre still: at alpha 0 it spans -0.25 to 1.25
    // widths, centred on 0.5.
    const Vector3 offset{tooltip->size.x * 0.25f, -tooltip->size.y * 0.25f, 0.0f};
    RaceTests::ExpectNear(tooltip->get_transform()->get_localPosition(),
                          Vector3::Interpolate(tooltip->basePosition - offset, tooltip->basePosition, alpha), 1e-3f);

    // Without the animation only the alpha moves.
    tooltip->animateWithFade = false;
    // The earlier Update left an enlarged scale, so it is reset to show that this one does not
    // touch it.
    tooltip->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
    tooltip->currentAlpha = 0.5f;
    RealFrame();
    tooltip->Update();
    EXPECT_GT(tooltip->currentAlpha, 0.5f);
    RaceTests::ExpectNear(tooltip->get_transform()->get_localScale(), {1.0f, 1.0f, 1.0f});
}

TEST_F(TooltipScene, TheLatestAwakenedTooltipIsCurrentAndTheCameraIsFoundByLayer)
{
    OE::Camera* camera = InterfaceCamera();
    UITooltip* first = NewTooltip(nullptr, false);
    // Null was passed in, so this camera came from the tooltip's own search.
    EXPECT_EQ(first->uiCamera, camera);
    UITooltip* second = NewTooltip(camera, false);
    EXPECT_EQ(UITooltip::current, second);
    // Destroying a tooltip that is no longer current must leave the current one in place.
    OE::Object::DestroyImmediate(first);
    EXPECT_EQ(UITooltip::current, second);
}

}  // namespace UITooltipTests
