// orvane-test: game-scripts
// The text list: the paragraph limit, wrapping into lines, the window of
// lines a scroll position shows, scrolling with and without a scroll bar,
// rows under a pixel high showing nothing, and the change notification of
// the progress and scroll bars it follows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Scripts/UIToolkit/Controls/PelkScrollBar.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkTextList.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkTextListTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::PelkTextList;
using Pelk::UILabel;

// Null gets a text of its own, so a failed comparison tells a missing string from an empty one.
std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }

// "L00\nL01\n..." for the lines first .. first + count - 1.
std::string Lines(int first, int count)
{
    // Line feeds go between lines only, so the result compares directly with a label's text:
    // Lines(9, 2) is "L09\nL10", and a count of 0 gives an empty string.
    std::string text;
    for (int i = first; i < first + count; ++i) {
        if (!text.empty())
            text += "\n";
        text += (i < 10 ? "L0" : "L") + std::to_string(i);
    }
    return text;
}

// NewList fills in the label that Shown reads, so a test has to make its list first. A second
// NewList moves the pointer to the newer list's label.
class TextListScene : public PelkTestScene::DeviceScene {
protected:
    void TearDown() override
    {
        // The base teardown destroys the scene's objects while the mapper slot is still filled;
        // the slot is emptied only after they are gone.
        DeviceScene::TearDown();
        SetManagerSlot(kScriptMapperSlot, nullptr);
    }
    // A list over a label of the test font, 200 wide and `rows` lines of
    // 16 pixels high; started.
    PelkTextList* NewList(int32_t rows, PelkTextList::ListStyle style = PelkTextList::ListStyle::TopDown,
                          Pelk::PelkProgressBar* bar = nullptr)
    {
        OE::GameObject* go = Root("List");
        Add<Pelk::UIPanel>(go);
        label = Add<UILabel>(NewObject("Label", go));
        label->SetSize(200, rows * 16);
        label->set_bitmapFont(PelkTestFont::MaterialFont(Root("Font")));
        auto* list = Add<PelkTextList>(go);
        list->listStyle = style;
        list->scrollControl = bar;
        // The first frame starts the list, which finds its label and takes its pivot and first
        // scroll position from the style. The style and the bar therefore have to be assigned
        // before it.
        Frame();
        return list;
    }
    static void AddLines(PelkTextList* list, int count)
    {
        // Each line is added as a paragraph of its own, so the count is also the number of
        // paragraphs and counts against the limit of 50.
        for (int i = 0; i < count; ++i)
            list->Add(Text(Lines(i, 1).c_str()));
    }
    std::string Shown() { return Utf8(label->get_text()); }

    UILabel* label = nullptr;
};

TEST_F(TextListScene, StartFindsTheLabelAndSetsItUpForTheStyle)
{
    PelkTextList* down = NewList(10);
    EXPECT_EQ(down->targetLabel, label);
    EXPECT_EQ(label->get_overflowMethod(), UILabel::Overflow::ClipContent);
    EXPECT_EQ(label->get_pivot(), Pelk::PivotPoint::TopLeft);
    EXPECT_EQ(down->get_scrollPosition(), 0.0f);
    EXPECT_TRUE(down->get_ready());
    EXPECT_EQ(down->get_rowHeight(), 16);

    // A bottom-up list starts at the end of its text, position 1. The label checked next is the
    // new list's, not the first one's.
    PelkTextList* up = NewList(10, PelkTextList::ListStyle::BottomUp);
    EXPECT_EQ(label->get_pivot(), Pelk::PivotPoint::BottomLeft);
    EXPECT_EQ(up->get_scrollPosition(), 1.0f);
}

TEST_F(TextListScene, ThirtyLinesTenVisibleAtEachScrollPosition)
{
    PelkTextList* list = NewList(10);
    AddLines(list, 30);
    EXPECT_EQ(list->totalLines, 30);
    // 30 lines less the 10 that fit in 160 pixels.
    EXPECT_EQ(list->get_hiddenRows(), 20);
    struct Row {
        float position;
        int first;
    };
    // skip = position × 20, halves to even.
    const Row rows[] = {{0.0f, 0}, {0.5f, 10}, {1.0f, 20}, {0.025f, 0}, {0.075f, 2}, {2.0f, 20}, {-1.0f, 0}};
    // 0.025 × 20 = 0.5 rounds to 0 and 0.075 × 20 = 1.5 rounds to 2, which tells halves to even
    // from halves up. Positions 2 and -1 are held to the range 0 to 1 and show the last and the
    // first window.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        list->set_scrollPosition(row.position);
        EXPECT_EQ(Shown(), Lines(row.first, 10));
    }
}

TEST_F(TextListScene, TheFiftyFirstParagraphReplacesTheOldest)
{
    PelkTextList* list = NewList(100);
    AddLines(list, 51);
    // Adding L50 drops L00, so the size stays at 50 and the remaining paragraphs move down by one
    // index.
    EXPECT_EQ(list->paragraphs->size, 50);
    EXPECT_EQ(Utf8((*list->paragraphs)[0]->sourceText), "L01");
    EXPECT_EQ(Utf8((*list->paragraphs)[49]->sourceText), "L50");
    EXPECT_EQ(list->totalLines, 50);
}

TEST_F(TextListScene, AParagraphWrapsAtTheLabelsWidthAndClearEmptiesTheLabel)
{
    PelkTextList* list = NewList(10);
    // Three words of 100 pixels: one per line in 200.
    list->Add(Text("WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW"));
    list->Add(Text("a\nb"));
    // Three lines from the wrapped words and two from the line feed in the second paragraph.
    EXPECT_EQ(list->totalLines, 5);
    ASSERT_NE((*list->paragraphs)[0]->wrappedLines, nullptr);
    EXPECT_EQ((*list->paragraphs)[0]->wrappedLines->Count(), 3);
    EXPECT_EQ(Shown(), "WWWWWWWWWW\nWWWWWWWWWW\nWWWWWWWWWW\na\nb");
    list->Clear();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(list->get_hiddenRows(), 0);
}

TEST_F(TextListScene, RowsUnderAPixelHighShowNothingAndHideNoRows)
{
    PelkTextList* list = NewList(10);
    AddLines(list, 30);
    const int32_t spacings[] = {-16, -17, -1000};
    for (int32_t spacing : spacings) {
        SCOPED_TRACE(spacing);
        // With the 16-pixel line these spacings leave rows of 0, -1 and -984 pixels, heights from
        // which no number of visible rows can be worked out.
        label->set_spacingY(spacing);
        EXPECT_LT(list->get_rowHeight(), 1);
        EXPECT_EQ(list->get_hiddenRows(), 0);
        list->ShowWindow();
        EXPECT_EQ(Shown(), "");
        // Adding, scrolling, dragging and setting the position are each tried, since any of them
        // could bring the text back or divide by the row height.
        list->Add(Text("more"));
        list->OnScroll(1.0f);
        list->OnDrag({0.0f, 5.0f});
        list->set_scrollPosition(0.5f);
        EXPECT_EQ(Shown(), "");
    }
    // The spacing goes back to 0 so that the font size alone accounts for the empty label.
    label->set_spacingY(0);
    label->set_fontSize(0);
    list->ShowWindow();
    EXPECT_EQ(Shown(), "");
}

TEST_F(TextListScene, ScrollAndDragMoveByLinesOverTheHiddenRows)
{
    PelkTextList* list = NewList(10);
    AddLines(list, 30);
    list->OnDrag({0.0f, 32.0f});  // two lines of twenty
    // 32 pixels / 16 per row = 2 rows, and 2 / 20 hidden rows = 0.1, so the window starts at L02.
    EXPECT_FLOAT_EQ(list->get_scrollPosition(), 0.1f);
    EXPECT_EQ(Shown(), Lines(2, 10));
    // A negative wheel step moves towards the end: 0.4 on top of the 0.1 from the drag.
    list->OnScroll(-0.5f);  // 16 × 0.5 / 20
    EXPECT_FLOAT_EQ(list->get_scrollPosition(), 0.5f);
    // 10 × 16 / 20 = 8 back from 0.5 would be -7.5, which is held at 0.
    list->OnScroll(10.0f);
    EXPECT_EQ(list->get_scrollPosition(), 0.0f);
}

TEST_F(TextListScene, AScrollBarSizesToTheShownShareAndTheTextFollowsTheBar)
{
    auto* bar = Add<Pelk::PelkScrollBar>(Root("Bar"));
    bar->set_value(0.0f);
    PelkTextList* list = NewList(10, PelkTextList::ListStyle::TopDown, bar);
    AddLines(list, 30);
    EXPECT_FLOAT_EQ(bar->get_barSize(), 1.0f - 20.0f / 30.0f);
    list->set_scrollPosition(0.5f);
    EXPECT_EQ(bar->get_value(), 0.5f) << "the bar changes first";
    EXPECT_EQ(list->get_scrollPosition(), 0.5f) << "and the list follows its notification";
    EXPECT_EQ(Shown(), Lines(10, 10));
    bar->set_value(1.0f);
    EXPECT_EQ(Shown(), Lines(20, 10));
    // A bar left as current would keep other bars from notifying, so it must be null again once
    // the handlers have run.
    EXPECT_EQ(Pelk::PelkProgressBar::current, nullptr);
}

TEST_F(TextListScene, ATallerLabelRewrapsAtTheNextUpdate)
{
    PelkTextList* list = NewList(10);
    AddLines(list, 30);
    list->set_scrollPosition(1.0f);
    // The label is now 20 rows high, leaving 30 - 20 = 10 hidden. The list notices during the
    // frame and keeps its position of 1, so the window starts at L10.
    label->SetSize(200, 20 * 16);
    Frame();
    EXPECT_EQ(list->get_hiddenRows(), 10);
    EXPECT_EQ(Shown(), Lines(10, 20));
}

}  // namespace PelkTextListTests

namespace PelkTextListTests {

// ---- The bars' change notification ----

int s_Notified = 0;
// Copied inside the handler, because current is null again by the time set_value returns.
Pelk::PelkProgressBar* s_SeenCurrent = nullptr;
void CountNotification()
{
    ++s_Notified;
    s_SeenCurrent = Pelk::PelkProgressBar::current;
}

// Bars on their own, with a counting handler in place of a list; no font or texture is involved,
// so the plain scene is enough.
class BarNotification : public PelkTestScene::Scene {
protected:
    Pelk::PelkScrollBar* NewBar()
    {
        auto* bar = Add<Pelk::PelkScrollBar>(Root("Bar"));
        Pelk::EventDelegate::Add(bar->onChange, Pelk::EventDelegate::Handler::New(&CountNotification));
        // The counters are globals that outlive a test, so each new bar starts them afresh.
        s_Notified = 0;
        s_SeenCurrent = nullptr;
        return bar;
    }
};

TEST_F(BarNotification, AChangeNotifiesOnceWithTheBarAsCurrent)
{
    Pelk::PelkScrollBar* bar = NewBar();
    struct Row {
        float value;
        float stored;
        int notified;
    };
    // The notified column is a running total. Setting 0.25 again changes nothing and is not
    // counted; 7 and -3 are stored as 1 and 0. NaN is stored as 0, which the bar already holds, so
    // the total stays at 3.
    const Row rows[] = {{0.25f, 0.25f, 1}, {0.25f, 0.25f, 1}, {7.0f, 1.0f, 2}, {-3.0f, 0.0f, 3},
                        {std::nanf(""), 0.0f, 3}, {0.5f, 0.5f, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        bar->set_value(row.value);
        EXPECT_EQ(bar->get_value(), row.stored);
        EXPECT_EQ(s_Notified, row.notified);
    }
    EXPECT_EQ(s_SeenCurrent, bar);
    EXPECT_EQ(Pelk::PelkProgressBar::current, nullptr);
    // Of these three calls the repeated 0.5 is silent and -1 is stored as 0, so two notifications
    // take the total from 4 to 6.
    bar->set_barSize(0.5f);
    bar->set_barSize(0.5f);
    bar->set_barSize(-1.0f);
    EXPECT_EQ(bar->get_barSize(), 0.0f);
    EXPECT_EQ(s_Notified, 6);
}

TEST_F(BarNotification, NeitherAnInactiveBarNorOneDuringAnothersNotificationNotifies)
{
    Pelk::PelkScrollBar* bar = NewBar();
    bar->set_enabled(false);
    bar->set_value(0.5f);
    EXPECT_EQ(bar->get_value(), 0.5f);
    // Enabled again, so that in the second half only the other bar being current can hold the
    // notification back.
    bar->set_enabled(true);
    auto* other = Add<Pelk::PelkProgressBar>(Root("Other"));
    Pelk::PelkProgressBar::current = other;
    bar->set_value(0.75f);
    // Set by hand above, so it must be cleared by hand: the field is static and would silence the
    // bars of later tests.
    Pelk::PelkProgressBar::current = nullptr;
    EXPECT_EQ(bar->get_value(), 0.75f);
    EXPECT_EQ(s_Notified, 0);
}

}  // namespace PelkTextListTests
