// orvane-test: engine-api
// Automatic layout's model: options, items, rows and columns measuring and
// sharing out their rectangles, the grid item and the scroll group.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGridItem.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutOption.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutScrollGroup.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GUIAutoLayoutItemTests {

// An item class of the scripts' own that measures itself 77 wide.
struct WideItem : OrvaneEngine::GUIAutoLayoutItem {
    // Minimum and maximum are set to the same number, which leaves the column no range to choose
    // from. The number 77 is set nowhere else, so meeting it in a group's width proves that this
    // override ran.
    void MeasureWidth() { m_MinWidth = m_MaxWidth = 77; }
};

}  // namespace GUIAutoLayoutItemTests

// Listing MeasureWidth as a virtual method is what puts it in the place of the base class's method
// for calls such as CallMeasureWidth. Without the entry, a group would measure this class like a
// plain item.
ORVANE_SCRIPT_CLASS(GUIAutoLayoutItemTests::WideItem, OrvaneEngine::GUIAutoLayoutItem, VIRTUAL_METHOD(MeasureWidth));

namespace GUIAutoLayoutItemTests {

using OrvaneEngine::GUIAutoLayoutGridItem;
using OrvaneEngine::GUIAutoLayoutGroup;
using OrvaneEngine::GUIAutoLayoutItem;
using OrvaneEngine::GUIAutoLayoutOption;
using OrvaneEngine::GUIAutoLayoutScrollGroup;
using OrvaneEngine::GUIContent;
using OrvaneEngine::Rect;
using ScriptStyle = OrvaneEngine::GUIStyle;
using Options = Array<GUIAutoLayoutOption*>;

// Fixture for tests that drive the layout model by hand, with no GUI event or pass around it. A
// test builds items, then calls the measuring and placing steps itself, widths before heights. The
// GUI state is made anew for each test.
class AutoLayoutItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        CreateGUIState();
    }
    void TearDown() override { DestroyGUIState(); }

    // A style that does not stretch, with the margin on every side.
    static ScriptStyle* Style(int32_t margin = 0)
    {
        ScriptStyle* style = ScriptStyle::New(ScriptStyle::get_none());
        // Off, because a stretching style gives its item a weight of 1, and the exact widths
        // expected below would then depend on the room left over. Tests that want stretching set
        // the weight or the style flag themselves.
        Native(style).stretchWidth = false;
        OrvaneEngine::RectOffset* offset = style->get_margin();
        offset->set_left(margin);
        offset->set_right(margin);
        offset->set_top(margin);
        offset->set_bottom(margin);
        return style;
    }
    // m_Ptr is untyped, so the cast relies on it pointing at a native style. Writing through the
    // reference changes the script style it came from, which is how tests reach the native fields
    // directly.
    static ::GUIStyle& Native(ScriptStyle* style) { return *static_cast<::GUIStyle*>(style->m_Ptr); }

    // The same number serves as minimum and maximum, so the item neither shrinks nor grows unless
    // a test gives it a stretch weight afterwards.
    static GUIAutoLayoutItem* Fixed(float width, float height, ScriptStyle* style)
    {
        return GUIAutoLayoutItem::New(width, width, height, height, style, nullptr);
    }
    static GUIAutoLayoutGroup* Row(float spacing, std::vector<GUIAutoLayoutItem*> items)
    {
        GUIAutoLayoutGroup* row = GUIAutoLayoutGroup::New();
        // A new group is a column, as the tests that use one without touching this flag show, so a
        // row has to clear it before it is measured.
        row->m_IsVertical = false;
        row->m_Spacing = spacing;
        for (GUIAutoLayoutItem* item : items)
            row->Add(item);
        return row;
    }
    // Keeps the order of the list, which matters because options are applied one after another and
    // a later one can override an earlier one.
    static Options* OptionsOf(std::vector<GUIAutoLayoutOption*> list)
    {
        Options* options = Options::New(static_cast<intptr_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            (*options)[i] = list[i];
        return options;
    }
};

TEST_F(AutoLayoutItems, AColumnOfTwoButtonsMeasuresTheWiderAndTakesTheirMarginsOver)
{
    GUIAutoLayoutGroup* column = GUIAutoLayoutGroup::New();
    column->Add(Fixed(80, 20, Style(4)));
    column->Add(Fixed(120, 20, Style(4)));
    GUIAutoLayoutItem::CallMeasureWidth(column);
    // The wider child decides: max(80, 120) = 120. The margins of 4 are not added to it but show
    // up as the group's own margin, for its parent to deal with.
    EXPECT_FLOAT_EQ(column->m_MinWidth, 120);
    EXPECT_EQ(column->m_OwnMargin->get_left(), 4);
    EXPECT_EQ(column->m_OwnMargin->get_right(), 4);
    // Compares pointers: the group's margin is the very object it fills while measuring, not the
    // margin of its style.
    EXPECT_EQ(GUIAutoLayoutItem::CallMargin(column), column->m_OwnMargin);

    // Heights add up with the larger of the margins between them.
    GUIAutoLayoutItem::CallPlaceHorizontally(column, 0, 120);
    GUIAutoLayoutItem::CallMeasureHeight(column);
    // 20 + 4 + 20 = 44. The facing margins of 4 and 4 count once, and the outer ones at top and
    // bottom are left out. The second child therefore starts at 20 + 4 = 24.
    EXPECT_FLOAT_EQ(column->m_MinHeight, 44);
    GUIAutoLayoutItem::CallPlaceVertically(column, 0, 44);
    EXPECT_FLOAT_EQ((*column->m_Items)[1]->m_Rect.y, 24);
    // The first child keeps its 80 although the column was placed 120 wide, because its maximum is
    // 80 and it has no stretch weight.
    EXPECT_FLOAT_EQ((*column->m_Items)[0]->m_Rect.width, 80);
}

TEST_F(AutoLayoutItems, ARowTakesItsSpacingOffTheWidthBeforeSharingItOut)
{
    std::vector<GUIAutoLayoutItem*> items;
    for (int i = 0; i < 3; ++i)
    {
        items.push_back(Fixed(10, 10, Style()));
        // Set on the item itself, since Style() makes styles that do not stretch. Equal weights
        // make the three shares equal.
        items.back()->m_StretchWidth = 1;
    }
    GUIAutoLayoutGroup* row = Row(5, items);
    GUIAutoLayoutItem::CallMeasureWidth(row);
    // Three items of 10 and two gaps of 5: 30 + 10 = 40.
    EXPECT_FLOAT_EQ(row->m_MinWidth, 40);
    GUIAutoLayoutItem::CallPlaceHorizontally(row, 0, 110);
    // (110 - 10 - 40) / 3 = 20 more for each.
    const float expectedX[] = {0, 35, 70};
    for (int i = 0; i < 3; ++i)
    {
        // Each start is the one before plus a width of 30 and a gap of 5: 0, 35, 70.
        EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->m_Rect.x, expectedX[i]);
        EXPECT_FLOAT_EQ(items[static_cast<size_t>(i)]->m_Rect.width, 30);
    }
}

TEST_F(AutoLayoutItems, ARowRoundsEachPlacementHalfToEvenButRunsOnUnrounded)
{
    GUIAutoLayoutItem* first = Fixed(100.5f, 10, Style());
    GUIAutoLayoutItem* second = Fixed(50, 10, Style());
    GUIAutoLayoutItem* third = Fixed(50, 10, Style());
    GUIAutoLayoutGroup* row = Row(0, {first, second, third});
    GUIAutoLayoutItem::CallMeasureWidth(row);
    GUIAutoLayoutItem::CallPlaceHorizontally(row, 10.5f, 300);
    // 10.5 and 100.5 lie exactly between two integers and go to the even one, 10 and 100. Rounding
    // halves up would give 11 and 101.
    EXPECT_FLOAT_EQ(first->m_Rect.x, 10);
    EXPECT_FLOAT_EQ(first->m_Rect.width, 100);
    EXPECT_FLOAT_EQ(second->m_Rect.x, 111);  // 10.5 + 100.5, not 10 + 100
    // The running position is 10.5 + 100.5 = 111 after the first item and 111 + 50 = 161 after the
    // second. Adding up rounded values instead would put this one at 160.
    EXPECT_FLOAT_EQ(third->m_Rect.x, 161);
}

TEST_F(AutoLayoutItems, AGroupWithoutChildrenMeasuresItsPadding)
{
    ScriptStyle* style = Style();
    OrvaneEngine::RectOffset* padding = style->get_padding();
    padding->set_left(3);
    padding->set_right(5);
    padding->set_top(2);
    padding->set_bottom(7);
    GUIAutoLayoutGroup* group = GUIAutoLayoutGroup::New();
    group->set_style(style);
    GUIAutoLayoutItem::CallMeasureWidth(group);
    GUIAutoLayoutItem::CallMeasureHeight(group);
    // With nothing inside, the padding is the whole size: 3 + 5 = 8 across and 2 + 7 = 9 down.
    // Minimum equals maximum, so the empty group has a fixed size. The four sides differ so that a
    // mixed-up side changes a sum.
    EXPECT_FLOAT_EQ(group->m_MinWidth, 8);
    EXPECT_FLOAT_EQ(group->m_MaxWidth, 8);
    EXPECT_FLOAT_EQ(group->m_MinHeight, 9);
    EXPECT_FLOAT_EQ(group->m_MaxHeight, 9);
}

TEST_F(AutoLayoutItems, AGridOfFiveInTwoColumnsIsThreeRowsOfCellsAndMargins)
{
    ScriptStyle* style = Style(4);
    // Fixed cell sizes keep the text of the contents out of the result, so the test needs no font.
    Native(style).fixedWidth = 60;
    Native(style).fixedHeight = 20;
    auto* contents = Array<GUIContent*>::New(5);
    for (uintptr_t i = 0; i < 5; ++i)
        (*contents)[i] = GUIContent::New(ScriptString::NewUtf8(std::to_string(i).c_str()));
    GUIAutoLayoutGridItem* grid = GUIAutoLayoutGridItem::New(contents, 2, style, nullptr);
    // Two cells with one margin between them: 60 + 4 + 60 = 124. Five cells in two columns round
    // up to three rows, so the height is 3 * 20 + 2 * 4 = 68. The margins outside the grid are not
    // part of either.
    EXPECT_FLOAT_EQ(grid->m_MinWidth, 124);
    EXPECT_FLOAT_EQ(grid->m_MaxWidth, 124);
    EXPECT_FLOAT_EQ(grid->m_MinHeight, 68);
    EXPECT_FLOAT_EQ(grid->m_MaxHeight, 68);

    // No columns (or a negative count) sizes nothing rather than dividing by it.
    for (int32_t columns : {0, -2})
        EXPECT_FLOAT_EQ(GUIAutoLayoutGridItem::New(contents, columns, Style(), nullptr)->m_MinWidth, 0);
}

TEST_F(AutoLayoutItems, AScrollGroupGivenLessThanItsChildrenNeedShowsABarAndKeepsItsWidth)
{
    GUIAutoLayoutScrollGroup* scroll = GUIAutoLayoutScrollGroup::New();
    GUIAutoLayoutItem* child = Fixed(500, 20, Style());
    scroll->Add(child);
    GUIAutoLayoutItem::CallMeasureWidth(scroll);
    // What the children need is kept apart from what the group asks of its parent, because placing
    // compares the former with the width it is given.
    EXPECT_FLOAT_EQ(scroll->m_CalcMinWidth, 500);
    EXPECT_FLOAT_EQ(scroll->m_MinWidth, 32);  // a scrolling group asks for little
    // 300 is less than the 500 needed, so the bar comes on. The group stays 300 wide while its
    // child is laid out in a client width of 500.
    GUIAutoLayoutItem::CallPlaceHorizontally(scroll, 0, 300);
    EXPECT_TRUE(scroll->m_NeedsHorizontalBar);
    EXPECT_FLOAT_EQ(scroll->m_Rect.width, 300);
    EXPECT_FLOAT_EQ(scroll->m_ClientWidth, 500);
    EXPECT_FLOAT_EQ(child->m_Rect.width, 500);

    // Placed again without measuring anew. 600 covers the 500 needed, so the flag has to be
    // cleared rather than left from the call before, and the client width takes all the room.
    GUIAutoLayoutItem::CallPlaceHorizontally(scroll, 0, 600);
    EXPECT_FALSE(scroll->m_NeedsHorizontalBar);
    EXPECT_FLOAT_EQ(scroll->m_ClientWidth, 600);
}

struct OptionCase {
    const char* name;
    // Pairs of option kind and value, applied in this order. In the cases below kind 0 fixes the
    // width, 2 sets the minimum, 3 the maximum and 6 the stretch weight.
    std::vector<std::pair<int32_t, float>> options;  // stretch kinds take the value as an integer
    float minWidth, maxWidth;
    int32_t stretchWidth;
};

TEST_F(AutoLayoutItems, OptionsSetTheSizeRangeAndWeightsInOrder)
{
    // Every case starts from a range of 10 to 50 and a weight of 1. In "later options win", the
    // fixed width gives 40 to 40 and weight 0, then the minimum of 60 lifts the maximum to 60 and
    // leaves the weight at 0.
    const OptionCase cases[] = {
        {"fixed", {{0, 40}}, 40, 40, 0},
        {"a minimum above the maximum raises it", {{2, 90}}, 90, 90, 1},
        {"a maximum below the minimum lowers it and stops stretching", {{3, 5}}, 5, 5, 0},
        {"a weight", {{6, 3}}, 10, 50, 3},
        {"later options win", {{0, 40}, {2, 60}}, 60, 60, 0},
        {"kinds 8 to 12 are ignored", {{8, 1}, {12, 1}}, 10, 50, 1},
    };
    for (const OptionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<GUIAutoLayoutOption*> list;
        // The overload of New is chosen by the C++ type of the value and decides how it is boxed.
        // Passing a weight as a float would raise an invalid cast when the item is made.
        for (const auto& [kind, value] : c.options)
            list.push_back(kind == 6 || kind == 7 ? GUIAutoLayoutOption::New(kind, static_cast<int32_t>(value))
                                                  : GUIAutoLayoutOption::New(kind, value));
        ScriptStyle* stretching = Style();
        // Gives the item a starting weight of 1, without which the cases that expect 0 would pass
        // even if the option never cleared it.
        Native(stretching).stretchWidth = true;
        GUIAutoLayoutItem* item = GUIAutoLayoutItem::New(10, 50, 10, 50, stretching, OptionsOf(list));
        EXPECT_FLOAT_EQ(item->m_MinWidth, c.minWidth);
        EXPECT_FLOAT_EQ(item->m_MaxWidth, c.maxWidth);
        EXPECT_EQ(item->m_StretchWidth, c.stretchWidth);
    }
}

TEST_F(AutoLayoutItems, AnOptionValueOfTheWrongBoxedTypeIsAnInvalidCast)
{
    // An integer where a float is wanted, a float where an integer is wanted, and no value at all.
    // The null counts as a wrong type too and raises the same exception.
    for (auto* option : {GUIAutoLayoutOption::New(GUIAutoLayoutOption::kFixedWidth, int32_t{3}),
                         GUIAutoLayoutOption::New(GUIAutoLayoutOption::kStretchWidth, 1.0f),
                         GUIAutoLayoutOption::New(GUIAutoLayoutOption::kMinHeight, static_cast<ScriptObject*>(nullptr))})
    {
        // The option is built outside the lambda, so what is caught comes from applying it in the
        // item's constructor. Searching backwards from position 0 can match only at the very
        // start, which makes this a test for the prefix.
        const std::string raised =
            RaisedBy([&] { GUIAutoLayoutItem::New(0, 0, 0, 0, Style(), OptionsOf({option})); });
        EXPECT_EQ(raised.rfind("System.InvalidCastException:", 0), 0u) << raised;
    }
    // A group's spacing option is an integer too.
    GUIAutoLayoutGroup* group = GUIAutoLayoutGroup::New();
    EXPECT_EQ(RaisedBy([&] {
                  GUIAutoLayoutItem::CallApplyOptions(
                      group, OptionsOf({GUIAutoLayoutOption::New(GUIAutoLayoutOption::kSpacing, 2.0f)}));
              }).rfind("System.InvalidCastException:", 0),
              0u);
    // The same kind with an integer value is accepted and ends up in the float field m_Spacing.
    GUIAutoLayoutItem::CallApplyOptions(group,
                                        OptionsOf({GUIAutoLayoutOption::New(GUIAutoLayoutOption::kSpacing, 6)}));
    EXPECT_FLOAT_EQ(group->m_Spacing, 6);
}

TEST_F(AutoLayoutItems, AGroupAsksEachChildThroughItsOwnClass)
{
    auto* wide = NewScriptObject<WideItem>();
    wide->set_style(nullptr);  // the empty style
    GUIAutoLayoutGroup* column = GUIAutoLayoutGroup::New();
    column->Add(wide);
    column->Add(Fixed(20, 20, Style()));
    GUIAutoLayoutItem::CallMeasureWidth(column);
    EXPECT_FLOAT_EQ(column->m_MinWidth, 77);
}

TEST_F(AutoLayoutItems, AskingAGroupForMoreItemsThanItRecordedIsAnArgumentError)
{
    GUIAutoLayoutGroup* group = GUIAutoLayoutGroup::New();
    GUIAutoLayoutItem* item = Fixed(1, 1, Style());
    group->Add(item);
    // NextItem hands out the recorded children in order and moves on, so the single item is used
    // up here and the following call finds nothing left.
    EXPECT_EQ(group->NextItem(), item);
    EXPECT_EQ(RaisedBy([&] { group->NextItem(); }).rfind("System.ArgumentException:", 0), 0u);
}

TEST_F(AutoLayoutItems, TheDebugTextNestsChildrenUnderTheirGroup)
{
    GUIAutoLayoutGroup* column = GUIAutoLayoutGroup::New();
    column->Add(Fixed(1, 1, Style()));
    const std::string text = ScriptString::ToUtf8(GUIAutoLayoutItem::CallToString(column));
    EXPECT_NE(text.find("GUIAutoLayoutGroup"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    "), std::string::npos) << text;  // the child, indented
    // The depth is a static shared by all items. If it did not return to zero after the children,
    // later debug texts would start out indented.
    EXPECT_EQ(GUIAutoLayoutItem::s_IndentDepth, 0);
}

}  // namespace GUIAutoLayoutItemTests
