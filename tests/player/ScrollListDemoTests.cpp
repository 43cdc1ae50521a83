// orvane-test: own-program
// orvane-test: engine-api
// A scrolling list as the data builder writes it, loaded into a running
// player and dragged with touches from the device: a scroll rect masked by
// its own image holds a vertical group of 20 texts in the built-in DejaVu
// font (sized by a content size fitter) and moves with a vertical scrollbar.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/ScreenManager.h"
#include "player/RecordedTouchScript.h"
#include "player/ScrollListScene.h"

namespace ScrollListDemo {

using namespace ScrollListScene;

double s_Now = 1000.0;
double FakeNow() { return s_Now; }
const int s_MainView = 0;

class ScrollListDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMonotonicClockSource(&FakeNow);
        StartLevelLoadHarnessOn(&WriteListData);
        LoadSceneAndPlay(1, 3);
    }
    void TearDown() override
    {
        LoadSceneAndPlay(2, 1);
        SetMonotonicClockSource(nullptr);
    }
};

TEST_F(ScrollListDemo, ADragScrollsTheMaskedListAndTheBarFollows)
{
    auto* scroll = Loaded<UI::ScrollRect>("List");
    auto* bar = Loaded<UI::Scrollbar>("Bar");
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(bar, nullptr);
    OE::RectTransform* content = scroll->get_content();
    ASSERT_NE(content, nullptr);

    // Laid out: the rows are as high as the font's lines, the content as
    // the rows and gaps together, and the list shows its top.
    auto* firstRow = Loaded<UI::Text>("Row 1");
    ASSERT_NE(firstRow, nullptr);
    const float rowHeight = firstRow->get_rectTransform()->get_rect().height;
    EXPECT_GT(rowHeight, 10.0f) << "sized by the text's line";
    EXPECT_FLOAT_EQ(content->get_rect().height, kRows * rowHeight + (kRows - 1) * 2);
    EXPECT_NEAR(scroll->get_verticalFraction(), 1.0f, 1e-4f);
    EXPECT_NEAR(bar->get_value(), 1.0f, 1e-4f);
    EXPECT_NEAR(bar->get_handleSize(), kViewHeight / content->get_rect().height, 1e-3f);

    // A finger put down in the list and moved 40 pixels up the screen, one
    // frame a step, then lifted: the content follows it, the bar with it.
    const float x = 0.5f * static_cast<float>(ScreenManagerInstance().GetWidth());
    const float y = 0.5f * static_cast<float>(ScreenManagerInstance().GetHeight());
    const float startTop = content->get_anchoredPosition().y;
    HeadlessInputSource source;
    std::vector<ScriptedTouch> drag{{x, y, true, true}};
    for (int step = 1; step <= 8; ++step)
        drag.push_back({x, y + 5.0f * step, true, true});
    drag.push_back({x, y + 40.0f, false, true});
    drag.push_back({});
    drag.push_back({});
    PlayTouchScript(source, drag, s_Now, &s_MainView);

    const float moved = content->get_anchoredPosition().y - startTop;
    EXPECT_GT(std::fabs(moved), 20.0f) << "the drag moved the content";
    const float fraction = scroll->get_verticalFraction();
    EXPECT_LT(fraction, 1.0f);
    EXPECT_GT(fraction, 0.0f);
    EXPECT_NEAR(bar->get_value(), fraction, 1e-4f) << "the bar follows the list";

    // No feedback between them: further frames without touches move neither.
    const float restingTop = content->get_anchoredPosition().y;
    PlayTouchScript(source, {{}, {}, {}, {}}, s_Now, &s_MainView);
    EXPECT_FLOAT_EQ(content->get_anchoredPosition().y, restingTop);
    EXPECT_NEAR(bar->get_value(), fraction, 1e-4f);
}

}  // namespace ScrollListDemo
