// orvane-test: game-scripts
// The fitted table: spacing that fills the background exactly (with and
// without the table's scale), axes without a gap to spread over, the
// background sized to the content, and the background's change callback.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/FrontEnd/FittedTable.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTestScene.h"

namespace FittedTableTests {

namespace OE = OrvaneEngine;
using FrontEnd::FittedTable;
using OE::Vector2;
using OE::Vector3;
using PelkTests::PelkTestQuad;

// An empty type whose only use is to give this file its own instantiation of the call counter.
struct RepositionTag {};
using Repositions = FrontEndTestSupport::CallCounter<RepositionTag>;

class FittedLayout : public PelkTestScene::Scene {
protected:
    // A disabled fitted table on a new root, fitted to a new background.
    FittedTable* NewTable(int32_t backgroundWidth, int32_t backgroundHeight)
    {
        FittedTable* table = RaceTests::Add<FittedTable>(Root("Fitted"));
        // Disabled so that a layout happens only when a test calls Reposition itself. The test of
        // Start and the late update enables it again.
        table->set_enabled(false);
        background = RaceTests::Add<PelkTestQuad>(Root("Background"));
        background->set_width(backgroundWidth);
        background->set_height(backgroundHeight);
        table->background = background;
        // The helpers At and background refer to the newest table only. Tables made earlier in the
        // same test are not destroyed here, but their cells can no longer be reached by index.
        children.clear();
        return table;
    }
    // A child of the table holding a centred widget of that size.
    OE::Transform* AddCell(FittedTable* table, int32_t width, int32_t height)
    {
        // Each cell is named after its index, "0", "1" and so on, so names follow the order of
        // creation.
        children.push_back(
            PelkTests::AddQuadCell(table->get_gameObject(), std::to_string(children.size()), width, height));
        return children.back();
    }
    Vector3 At(int i) { return children[static_cast<size_t>(i)]->get_localPosition(); }

    PelkTestQuad* background = nullptr;
    std::vector<OE::Transform*> children;
};

TEST_F(FittedLayout, TheSpacingSpreadsRowZeroAndColumnZeroOverTheBackground)
{
    struct Case {
        const char* what;
        int32_t cells;
        int32_t columns;
        Vector3 tableScale;
        bool scaleAware;
        Vector2 padding;  // 7 on an axis: the earlier spacing kept
    };
    // The spacing is (background - cells) / gaps. For six cells in 3 columns x is (400 - 3 * 100)
    // / 2 = 50 and y is (200 - 2 * 50) / 1 = 100. The vertical gap count behaves like cells /
    // columns - 1 in whole numbers, so 4 / 3 - 1 = 0 keeps the 7. When the table's scale of 2
    // counts, x is (400 - 600) / 2 = -100, divided by the scale again: -50. A scale of zero cannot
    // be divided by, so both axes keep their spacing.
    const std::vector<Case> cases = {
        {"six cells in 3 columns", 6, 3, {1, 1, 1}, true, {50, 100}},
        {"four cells: no vertical gap", 4, 3, {1, 1, 1}, true, {50, 7}},
        {"one column: no horizontal gap", 3, 1, {1, 1, 1}, true, {7, 25}},
        {"scale aware", 6, 3, {2, 2, 1}, true, {-50, 0}},
        {"scale ignored", 6, 3, {2, 2, 1}, false, {50, 100}},
        {"zero scale keeps the spacing", 6, 3, {0, 0, 1}, true, {7, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FittedTable* table = NewTable(400, 200);
        table->columns = c.columns;
        table->scaleAware = c.scaleAware;
        // A 7 comes out of none of the fitted sums above, so it marks an axis that was left
        // untouched.
        table->cellPadding = {7, 7};
        table->get_transform()->set_localScale(c.tableScale);
        for (int i = 0; i < c.cells; ++i)
            AddCell(table, 100, 50);
        table->Reposition();
        EXPECT_FLOAT_EQ(table->cellPadding.x, c.padding.x);
        EXPECT_FLOAT_EQ(table->cellPadding.y, c.padding.y);
    }
}

// One row has no vertical gap to spread over (its gap count is negative):
// the spacing it keeps is the earlier one, which a second row then uses.
TEST_F(FittedLayout, ASingleRowKeepsTheVerticalSpacing)
{
    FittedTable* table = NewTable(400, 200);
    table->columns = 3;
    table->cellPadding = {7, 7};
    // Two cells in 3 columns: 2 / 3 - 1 is -1 in whole numbers, so a check for exactly zero gaps
    // would not be enough.
    for (int i = 0; i < 2; ++i)
        AddCell(table, 100, 50);
    table->Reposition();
    EXPECT_FLOAT_EQ(table->cellPadding.y, 7.0f);
}

TEST_F(FittedLayout, TheFirstCellSitsAtTheEdgeAndTheSpacingComesOnceBetweenCells)
{
    FittedTable* table = NewTable(400, 200);
    table->columns = 3;
    for (int i = 0; i < 6; ++i)
        AddCell(table, 100, 50);
    // The fit gives a spacing of 50 across and 100 down. The cells are centred on their positions,
    // so the first lies half its size from the corner, at (50, -25). The next is 100 + 50 further
    // right, at 200, and the second row is 50 + 100 further down, at -175.
    table->Reposition();
    RaceTests::ExpectNear(At(0), {50, -25, 0});
    RaceTests::ExpectNear(At(1), {200, -25, 0});
    // Its right edge at 400: the row fills the background.
    RaceTests::ExpectNear(At(2), {350, -25, 0});
    RaceTests::ExpectNear(At(3), {50, -175, 0});
    // Upwards the rows grow towards positive y: cell 4 is the middle one of the second row, at
    // +175 instead of -175.
    table->direction = FittedTable::Direction::Up;
    table->Reposition();
    RaceTests::ExpectNear(At(4), {200, 175, 0});
}

TEST_F(FittedLayout, WithoutFittingTheBackgroundTakesTheContentsWholePixels)
{
    FittedTable* table = NewTable(40, 40);
    table->fitSpacing = false;
    table->cellPadding = {3, 4};
    // The content measures 305.7 x 120.2. The background gets 305 and not 306, so the fraction is
    // cut off, not rounded. With a single cell the paddings 3 and 4 add nothing to the size.
    AddCell(table, 100, 100)->set_localScale({3.057f, 1.202f, 1.0f});
    table->Reposition();
    EXPECT_EQ(background->get_width(), 305);
    EXPECT_EQ(background->get_height(), 120);
    EXPECT_FLOAT_EQ(table->cellPadding.x, 3.0f) << "the spacing is left alone";
    EXPECT_EQ(background->onMoved, nullptr) << "no change callback without fitting";
}

TEST_F(FittedLayout, StartLaysOutAndABackgroundChangeLaysOutAgain)
{
    FittedTable* table = NewTable(400, 200);
    table->columns = 3;
    for (int i = 0; i < 6; ++i)
        AddCell(table, 100, 50);
    table->set_enabled(true);
    // This one frame runs both Start, which lays out and registers the background callback, and
    // the late update that disables the table.
    Frame();
    EXPECT_FLOAT_EQ(table->cellPadding.x, 50.0f);
    EXPECT_FALSE(table->get_enabled()) << "its first late update rests it";
    ASSERT_NE(background->onMoved, nullptr);
    background->set_width(700);
    // The table is disabled by now, yet the callback still has to lay it out. The new spacing is
    // (700 - 300) / 2 = 200, which puts the third cell at 50 + 2 * (100 + 200) = 650.
    background->onMoved->Invoke();
    EXPECT_FLOAT_EQ(table->cellPadding.x, 200.0f);
    RaceTests::ExpectNear(At(2), {650, -25, 0});
}

TEST_F(FittedLayout, AnEmptyTableStillLaysOutAndCallsBack)
{
    FittedTable* table = NewTable(400, 200);
    table->columns = 3;
    // The count is static and outlives a test, so it starts from zero here.
    Repositions::Count() = 0;
    table->repositioned = FittedTable::OnReposition::New(&Repositions::Run);
    // The number of horizontal gaps comes from the column setting, not from the cells present, so
    // even without cells there are two gaps to share the 400.
    table->Reposition();
    EXPECT_FLOAT_EQ(table->cellPadding.x, 200.0f) << "(400 - 0) / 2";
    EXPECT_EQ(Repositions::Count(), 1);
}

TEST_F(FittedLayout, BadColumnCountsPaddingsAndBackgroundsGiveFinitePlaces)
{
    struct Case {
        const char* what;
        int32_t columns;
        float padding;
        bool fitSpacing;
        bool destroyBackground;
    };
    const float nan = std::nanf("");
    // The rows with a bad padding turn the fitting off, because fitting would replace the padding
    // before it was used.
    for (const Case& c : {Case{"negative columns", -3, 0.0f, true, false}, Case{"huge columns", INT_MAX, 0.0f, true, false},
                          Case{"padding not a number", 2, nan, false, false},
                          Case{"infinite padding", 2, INFINITY, false, false},
                          Case{"destroyed background", 2, 5.0f, true, true}})
    {
        SCOPED_TRACE(c.what);
        FittedTable* table = NewTable(400, 200);
        table->columns = c.columns;
        table->cellPadding = {c.padding, c.padding};
        table->fitSpacing = c.fitSpacing;
        // The table's background field still refers to the destroyed object when Reposition runs,
        // which is the state this row is about.
        if (c.destroyBackground)
            OE::Object::DestroyImmediate(background->get_gameObject());
        for (int i = 0; i < 5; ++i)
            AddCell(table, 100, 50);
        table->Reposition();
        for (int i = 0; i < 5; ++i)
        {
            // Only finiteness is asked for. Where the cells end up with such settings is left
            // open.
            EXPECT_TRUE(std::isfinite(At(i).x)) << i;
            EXPECT_TRUE(std::isfinite(At(i).y)) << i;
        }
    }
}

}  // namespace FittedTableTests
