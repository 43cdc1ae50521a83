// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa)
// orvane-test: game-scripts
// A button (a sprite, a label, a box collider and an event listener) drawn
// through the OpenGL ES 3.0 device on Mesa into a 320 x 240 framebuffer and
// tapped by a recorded touch that goes the device's way (the headless input
// source, the touch table, the frame's snapshot) to the event camera: the
// press, the release and the click reach the listener, the click changes
// the label's text, and the next frame's picture shows the new text. The
// pictures are kept as ButtonBeforeTap.png and ButtonAfterTap.png in the
// test's working folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/HostInput.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerBridges.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkMesaScene.h"
#include "UIToolkit/PelkTestFont.h"

using namespace RaceTests;

namespace UICameraMesaTests {

using Listener = Pelk::PelkEventListener;
using Pelk::UILabel;

constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 40;
constexpr const char* kBefore = "TAP";
constexpr const char* kAfter = "DONE!";

// The button's label and what the listener heard, in order.
UILabel* s_Label = nullptr;
std::vector<std::string> s_Heard;

void Pressed(OE::GameObject*, bool down) { s_Heard.push_back(down ? "press" : "release"); }
void Selected(OE::GameObject*, bool selected) { s_Heard.push_back(selected ? "select" : "deselect"); }
void Clicked(OE::GameObject*)
{
    s_Heard.push_back("click");
    s_Label->set_text(ScriptString::NewUtf8(kAfter));
}

class ButtonOnMesa : public PelkMesaScene::Screen {
protected:
    void SetUp() override
    {
        Screen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        s_Heard.clear();
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        SetManagerSlot(kInputManagerSlot, input);
        physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        PlayerApi::SurfaceSizeChanged(kWidth, kHeight, ScreenManager::kLandscapeLeft);
        GetHeadlessScreen().SetSurfaceSize(kWidth, kHeight);
        InitInputTables();
        // The scene's camera is the event camera.
        auto* eye = Script<OE::GameObject>(&camera->GetGameObject());
        events = eye->AddComponent<Pelk::UICamera>();
    }
    void TearDown() override
    {
        ClearTouchTables();
        s_Label = nullptr;
        if (device != nullptr)
        {
            SetManagerSlot(kPhysicsManagerSlot, nullptr);
            SetManagerSlot(kInputManagerSlot, nullptr);
        }
        Screen::TearDown();
    }
    // A blue sprite with a white label and a box collider of its size, at the
    // screen's middle, listened to.
    void Button(OE::GameObject* panel)
    {
        auto* atlas = Add<Pelk::PelkAtlas>(NewObject("Atlas"));
        atlas->set_atlasMaterial(SolidMaterial(ColorRGBA(0.1f, 0.2f, 0.8f, 1.0f)));
        Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
        record->name = ScriptString::NewUtf8("button");
        record->SetArea(0, 0, 4, 4);
        atlas->get_records()->Add(record);

        OE::GameObject* button = NewObject("Button", panel);
        auto* sprite = Add<Pelk::PelkSprite>(button);
        sprite->SetAtlas(atlas);
        sprite->SetSize(kButtonWidth, kButtonHeight);
        auto* box = button->AddComponent<OE::BoxCollider>();
        box->set_size({static_cast<float>(kButtonWidth), static_cast<float>(kButtonHeight), 1.0f});

        s_Label = Add<UILabel>(NewObject("Label", button));
        s_Label->SetSize(kButtonWidth - 20, kButtonHeight - 16);
        s_Label->depth = 1;
        s_Label->set_bitmapFont(PelkTestFont::MaterialFont(NewObject("Font")));
        s_Label->set_text(ScriptString::NewUtf8(kBefore));

        Listener* listener = Listener::GetOrAdd(button);
        listener->onPress = Listener::BoolHandler::New(&Pressed);
        listener->onSelect = Listener::BoolHandler::New(&Selected);
        listener->onClick = Listener::Handler::New(&Clicked);
    }
    // One frame of the recorded input: the finger (when given) at the
    // screen's middle, down or lifted; then the frame's scripts.
    void TouchFrame(bool present, bool down)
    {
        if (present)
            source.SetTouches({{Vector2f(kWidth / 2.0f, kHeight / 2.0f), down, 0}});
        else
            source.SetTouches({});
        now += 1.0 / 60.0;
        source.SendTouchEvents(&s_MainView, now);
        PlayerApi::PollInput();
        Frame();
    }
    // White pixels (the label's glyphs) in the button's rectangle, and how
    // many pixels are the button's blue.
    void CountButtonPixels(int& white, int& blue) const
    {
        white = blue = 0;
        const int x0 = (kWidth - kButtonWidth) / 2, y0 = (kHeight - kButtonHeight) / 2;
        for (int y = y0; y < y0 + kButtonHeight; ++y)
            for (int x = x0; x < x0 + kButtonWidth; ++x)
            {
                const std::vector<int> p = At(x, y);
                white += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
                blue += p[2] > 150 && p[0] < 60 ? 1 : 0;
            }
    }

    static inline const int s_MainView = 0;
    InputManager* input = nullptr;
    PhysicsManager* physics = nullptr;
    Pelk::UICamera* events = nullptr;
    HeadlessInputSource source;
    double now = 1000.0;
};

}  // namespace UICameraMesaTests

using namespace UICameraMesaTests;

TEST_F(ButtonOnMesa, ATapChangesTheLabelAndTheNextFrameShowsIt)
{
    OE::GameObject* panel = NewObject("Panel");
    Add<Pelk::UIPanel>(panel);
    Button(panel);
    TouchFrame(false, false);
    TouchFrame(false, false);
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "ButtonBeforeTap.png");
    int whiteBefore = 0, blueBefore = 0;
    CountButtonPixels(whiteBefore, blueBefore);
    EXPECT_GT(blueBefore, kButtonWidth * kButtonHeight / 2) << console.Text();
    EXPECT_GT(whiteBefore, 20);
    const std::vector<uint8_t> before = pixels;

    // Down for a frame, then lifted where it went down.
    TouchFrame(true, true);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"press", "select"})) << console.Text();
    TouchFrame(true, false);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"press", "select", "release", "click"})) << console.Text();
    EXPECT_EQ(ScriptString::ToUtf8(s_Label->get_text()), kAfter);

    TouchFrame(false, false);
    RenderAndRead();
    WriteScreenPicture(pixels, kWidth, kHeight, "ButtonAfterTap.png");
    int whiteAfter = 0, blueAfter = 0;
    CountButtonPixels(whiteAfter, blueAfter);
    EXPECT_GT(blueAfter, kButtonWidth * kButtonHeight / 2);
    // "DONE!" has more glyph area than "TAP", and the picture changed only
    // inside the button.
    EXPECT_GT(whiteAfter, whiteBefore + 20);
    int changedOutside = 0;
    const int x0 = (kWidth - kButtonWidth) / 2, y0 = (kHeight - kButtonHeight) / 2;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const bool inside = x >= x0 && x < x0 + kButtonWidth && y >= y0 && y < y0 + kButtonHeight;
            const size_t at = static_cast<size_t>((y * kWidth + x) * 4);
            if (!inside && (pixels[at] != before[at] || pixels[at + 1] != before[at + 1] || pixels[at + 2] != before[at + 2]))
                ++changedOutside;
        }
    EXPECT_EQ(changedOutside, 0);
}
