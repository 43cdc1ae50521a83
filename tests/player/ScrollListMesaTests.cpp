// orvane-test: own-program (the OpenGL ES 3.0 device on Mesa in a running player)
// orvane-test: engine-api
// The scrolling list of the data builder drawn by a running player on the
// OpenGL ES 3.0 device over Mesa and read back: its mask shows only the rows
// inside the view's rectangle, and a drag brings other rows into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Platform/UIKit/HeadlessScreen.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "devices/gles/MesaScreen.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "player/RecordedTouchScript.h"
#include "player/ScrollListScene.h"
#include "textures/PictureTextures.h"

namespace ScrollListMesa {

using namespace ScrollListScene;

constexpr int kWidth = 240;
constexpr int kHeight = 160;

double s_Now = 1000.0;
double FakeNow() { return s_Now; }
const int s_MainView = 0;

// The player's frames drawn into a Mesa screen of the headless screen's size:
// the context is current before the player makes its device, and the device
// then draws into the screen's framebuffer as its back buffer.
struct DrawnPlayer {
    MesaScreen screen{kWidth, kHeight};
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    GfxDevice* device = nullptr;

    bool Start()
    {
        if (!screen.mesa.started || !screen.complete)
            return false;
        GetHeadlessScreen().SetSurfaceSize(kWidth, kHeight);
        StartLevelLoadHarnessOn(&WriteListData);
        device = CurrentGfxDevice();
        if (device == nullptr || device->GetRenderer() != GfxRenderer::OpenGLES30)
            return false;
        screen.AttachTo(*device, color, depth);
        return true;
    }
};

DrawnPlayer& Player()
{
    static DrawnPlayer player;
    return player;
}

// One frame drawn over a black screen and read back, bottom row first.
std::vector<uint8_t> DrawFrame(HeadlessInputSource& source, const char* picture)
{
    GfxDevice& device = *Player().device;
    const float black[4] = {0, 0, 0, 1};
    device.SetViewport(0, 0, kWidth, kHeight);
    device.Clear(kClearColor | kClearDepth | kClearStencil, black, 1.0f, 0);
    PlayTouchScript(source, {{}}, s_Now, &s_MainView);
    std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 4));
    if (!device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()))
        pixels.clear();
    else
        WriteScreenPicture(pixels, kWidth, kHeight, picture);
    return pixels;
}

// What a pixel shows: the clear colour, the view's white image, or a glyph's
// darker colour over it.
enum class Shade { kNothing, kImage, kGlyph };

Shade ShadeAt(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* p = &pixels[size_t(4 * (y * kWidth + x))];
    const int sum = p[0] + p[1] + p[2];
    if (sum < 24)
        return Shade::kNothing;
    return sum > 3 * 235 ? Shade::kImage : Shade::kGlyph;
}

// The view's rectangle in screen pixels, rows from the bottom: centred on the screen.
constexpr int kViewLeft = (kWidth - int(kViewWidth)) / 2;
constexpr int kViewRight = kViewLeft + int(kViewWidth);
constexpr int kViewBottom = (kHeight - int(kViewHeight)) / 2;
constexpr int kViewTop = kViewBottom + int(kViewHeight);

bool InsideView(int x, int y)
{
    return x >= kViewLeft && x < kViewRight && y >= kViewBottom && y < kViewTop;
}

// Pixels of the view's columns, above and below it, where the list's content
// reaches, that show anything.
int DrawnOutsideTheView(const std::vector<uint8_t>& pixels)
{
    int drawn = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = kViewLeft; x < kViewRight; ++x)
            if (!InsideView(x, y) && ShadeAt(pixels, x, y) != Shade::kNothing)
                ++drawn;
    return drawn;
}

// Glyph pixels in the view's rows [bottom, top), 2 pixels in from its sides
// (the image's edge is blended).
int GlyphsInRows(const std::vector<uint8_t>& pixels, int bottom, int top)
{
    int glyphs = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = kViewLeft + 2; x < kViewRight - 2; ++x)
            if (ShadeAt(pixels, x, y) == Shade::kGlyph)
                ++glyphs;
    return glyphs;
}

class ScrollListMesa : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 1);
        SetMonotonicClockSource(&FakeNow);
        ASSERT_TRUE(Player().Start());
        LoadSceneAndPlay(1, 3);
    }
    void TearDown() override
    {
        LoadSceneAndPlay(2, 1);
        SetMonotonicClockSource(nullptr);
    }
};

TEST_F(ScrollListMesa, OnlyRowsInsideTheMaskAreDrawnAndADragBringsOthersIn)
{
    auto* scroll = Loaded<UI::ScrollRect>("List");
    ASSERT_NE(scroll, nullptr);
    OE::RectTransform* content = scroll->get_content();
    ASSERT_NE(content, nullptr);
    const float contentHeight = content->get_rect().height;
    ASSERT_GT(contentHeight, 2 * kViewHeight) << "the content reaches far below the view";

    // At the top of the list: the first rows show in the view, over its
    // white image; nothing of the rows below it shows under the view.
    HeadlessInputSource source;
    const std::vector<uint8_t> before = DrawFrame(source, "ScrollListTop.png");
    ASSERT_FALSE(before.empty()) << "read back";
    EXPECT_GT(GlyphsInRows(before, kViewBottom, kViewTop), 100) << "the rows inside the view";
    EXPECT_EQ(ShadeAt(before, kViewLeft + 1, kViewTop - 2), Shade::kImage) << "the view's own image";
    EXPECT_EQ(DrawnOutsideTheView(before), 0) << "the rows below the view are masked";
    EXPECT_EQ(ShadeAt(before, kViewLeft - 2, kHeight / 2), Shade::kNothing) << "left of the view";

    // A finger dragged 40 pixels up the list, then lifted.
    const float x = 0.5f * kWidth;
    const float y = 0.5f * kHeight;
    const float startTop = content->get_anchoredPosition().y;
    std::vector<ScriptedTouch> drag{{x, y, true, true}};
    for (int step = 1; step <= 8; ++step)
        drag.push_back({x, y + 5.0f * step, true, true});
    drag.push_back({x, y + 40.0f, false, true});
    drag.push_back({});
    PlayTouchScript(source, drag, s_Now, &s_MainView);
    const int moved = static_cast<int>(content->get_anchoredPosition().y - startTop + 0.5f);
    ASSERT_GT(moved, 20) << "the drag moved the content up";

    // The rows moved up by as much inside the view: what showed at a row of
    // the view shows `moved` rows higher, and the bottom band now holds rows
    // that were masked before. Still nothing outside the view.
    const std::vector<uint8_t> after = DrawFrame(source, "ScrollListScrolled.png");
    ASSERT_FALSE(after.empty()) << "read back";
    EXPECT_EQ(DrawnOutsideTheView(after), 0) << "the rows scrolled above the view are masked";
    int same = 0;
    int compared = 0;
    for (int row = kViewBottom; row + moved < kViewTop; ++row)
        for (int column = kViewLeft + 2; column < kViewRight - 2; ++column) {
            const bool wasGlyph = ShadeAt(before, column, row) == Shade::kGlyph;
            const bool isGlyph = ShadeAt(after, column, row + moved) == Shade::kGlyph;
            if (wasGlyph || isGlyph) {
                ++compared;
                same += wasGlyph == isGlyph ? 1 : 0;
            }
        }
    ASSERT_GT(compared, 100);
    EXPECT_GT(same, compared * 8 / 10) << "the visible rows moved up by " << moved << " pixels";
    EXPECT_GT(GlyphsInRows(after, kViewBottom, kViewBottom + moved), 20) << "rows that came into the view";
}

}  // namespace ScrollListMesa
