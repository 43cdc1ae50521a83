// orvane-test: game-scripts
// The table: variable-size cells from the widgets in each child (rows of
// `columns`, one extra row reserved), padding, cell alignment, row growth
// up or down, the table pivot (springs are retargeted instead), the child
// order, the Start and repositionNow passes, and bad column counts,
// paddings and 10,000 children.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkTableTests {

namespace OE = OrvaneEngine;
using OE::Vector2;
using OE::Vector3;
using Pelk::PelkSpringPosition;
using Pelk::PelkTable;
using Pelk::PivotPoint;
using PelkTests::PelkTestQuad;

// A namespace global because the callback that raises it is a plain function with no access to the
// fixture.
int repositions = 0;
void CountReposition() { ++repositions; }

// Swapping the arguments reverses the by-name order, giving C, b, a for the names b, C, a. That
// differs from both the child order and the alphabetic order, so a custom sort that was ignored
// would show.
int32_t ReverseNames(OE::Transform* a, OE::Transform* b) { return Pelk::PelkGrid::SortByName(b, a); }

// Fixture for layouts driven by hand: a test makes a table with NewTable, fills it with AddCell,
// calls Reposition and reads places back with At. Its index refers to creation order, which
// sorting does not change.
class TableLayout : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        // The counter outlives each fixture, so without this reset a test would start with the
        // count of the one before.
        repositions = 0;
    }
    // A disabled table on a new root.
    PelkTable* NewTable()
    {
        PelkTable* table = RaceTests::Add<PelkTable>(Root("Table"));
        // Disabled, so that no frame pass lays the table out and the explicit Reposition calls
        // alone decide the places. This also keeps tables left over from earlier cases of the same
        // test quiet.
        table->set_enabled(false);
        // Only the list is emptied; the cells of an earlier table stay in the scene under their
        // own root.
        children.clear();
        return table;
    }
    // A child of the table holding a centred widget of that size.
    OE::Transform* AddCell(PelkTable* table, int32_t width, int32_t height, const std::string& name = "")
    {
        // The default name is the count before the push, so unnamed cells are called 0, 1, 2 and
        // so on.
        children.push_back(PelkTests::AddQuadCell(
            table->get_gameObject(), name.empty() ? std::to_string(children.size()) : name, width, height));
        return children.back();
    }
    // Local to the table. Since the widget is centred on its cell object, this is the middle of
    // the widget: a 100 × 50 cell in the top-left corner reads (50, -25), not (0, 0).
    Vector3 At(int i) { return children[static_cast<size_t>(i)]->get_localPosition(); }
    std::vector<OE::Transform*> children;
};

TEST_F(TableLayout, RowsOfColumnsCellsWithPaddingUpAndDown)
{
    struct Case {
        const char* what;
        int32_t columns;
        PelkTable::Direction direction;
        Vector2 padding;
        std::vector<Vector3> expected;  // children 0, 2, 3, 6
    };
    // Padding counts on both sides of a cell: with (10, 5) a 100 × 50 cell takes 120 × 60, so
    // child 2 sits at 2 × 120 + 10 + 50 = 300 and child 3 at -(60 + 5 + 25) = -90. Zero and
    // negative column counts both mean a single row, where child 6 lands at 6 × 100 + 50 = 650.
    // INT_MAX must give the same row, so the column count cannot be used to size storage.
    const std::vector<Case> cases = {
        {"3 columns down", 3, PelkTable::Direction::Down, {0, 0}, {{50, -25, 0}, {250, -25, 0}, {50, -75, 0}, {50, -125, 0}}},
        {"3 columns up", 3, PelkTable::Direction::Up, {0, 0}, {{50, 25, 0}, {250, 25, 0}, {50, 75, 0}, {50, 125, 0}}},
        {"padding", 3, PelkTable::Direction::Down, {10, 5}, {{60, -30, 0}, {300, -30, 0}, {60, -90, 0}, {60, -150, 0}}},
        {"one row", 0, PelkTable::Direction::Down, {0, 0}, {{50, -25, 0}, {250, -25, 0}, {350, -25, 0}, {650, -25, 0}}},
        {"negative columns", -4, PelkTable::Direction::Down, {0, 0}, {{50, -25, 0}, {250, -25, 0}, {350, -25, 0}, {650, -25, 0}}},
        {"huge columns", INT_MAX, PelkTable::Direction::Down, {0, 0}, {{50, -25, 0}, {250, -25, 0}, {350, -25, 0}, {650, -25, 0}}},
    };
    for (const Case& c : cases)
    {
        PelkTable* table = NewTable();
        table->columns = c.columns;
        table->direction = c.direction;
        table->cellPadding = c.padding;
        // Seven cells in three columns make two full rows and a last row of one.
        for (int i = 0; i < 7; ++i)
            AddCell(table, 100, 50);
        table->Reposition();
        // The first cell, the end of the first row, the first cell after the wrap and the lone
        // cell of the last row.
        const int probes[] = {0, 2, 3, 6};
        for (size_t k = 0; k < 4; ++k)
            RaceTests::ExpectNear(At(probes[k]), c.expected[k]);
        // HasFailure stays true for the rest of the test, so going on would put this case's
        // failure on the names of later ones.
        if (HasFailure())
        {
            ADD_FAILURE() << c.what;
            return;
        }
    }
}

TEST_F(TableLayout, CellAlignmentCentresSmallerCellsInTheirColumnAndRow)
{
    // The sizes are mixed so that each column and row takes its extent from one cell: child 0 sets
    // the first column and row, child 3 the second of both.
    PelkTable* table = NewTable();
    table->columns = 2;
    table->cellAlignment = PivotPoint::Center;
    AddCell(table, 100, 50);
    AddCell(table, 60, 30);
    AddCell(table, 40, 20);
    AddCell(table, 80, 80);
    table->Reposition();
    // Columns 100 and 80 wide, rows 50 and 80 tall: the centres of the cells.
    RaceTests::ExpectNear(At(0), {50, -25, 0});
    // The second column starts at 100 and is 80 wide, so its middle is 140; the cell's own width
    // of 60 plays no part when centred.
    RaceTests::ExpectNear(At(1), {140, -25, 0});
    RaceTests::ExpectNear(At(2), {50, -90, 0});
    RaceTests::ExpectNear(At(3), {140, -90, 0});

    // The same table is laid out again, so the new places must not build on the old ones. Child 1
    // ends at the right edge 180 and the bottom edge -50: 180 - 30 = 150 and -50 + 15 = -35. Child
    // 2 ends at 100 and -130, giving (80, -120).
    table->cellAlignment = PivotPoint::BottomRight;
    table->Reposition();
    RaceTests::ExpectNear(At(1), {150, -35, 0});
    RaceTests::ExpectNear(At(2), {80, -120, 0});
}

TEST_F(TableLayout, ThePivotCentresTheTableAndRetargetsSprings)
{
    PelkTable* table = NewTable();
    table->columns = 3;
    table->pivot = PivotPoint::Center;
    for (int i = 0; i < 7; ++i)
        AddCell(table, 100, 50);
    // Child 6 carries a spring, so the pivot shift must go to the spring's target and leave the
    // child where the layout put it, at (50, -125). The target starts at zero and therefore ends
    // as the shift itself. The spring counts although it is disabled.
    PelkSpringPosition* spring = RaceTests::Add<PelkSpringPosition>(children[6]->get_gameObject());
    spring->set_enabled(false);
    table->Reposition();
    // The block spans 300 × 150: shifted by (-150, 75).
    RaceTests::ExpectNear(At(0), {-100, 50, 0});
    RaceTests::ExpectNear(At(5), {100, 0, 0});
    RaceTests::ExpectNear(At(6), {50, -125, 0});
    RaceTests::ExpectNear(spring->target, {-150, 75, 0});
}

// The centring moves the laid-out children by half the table's widget
// bounds as a walk of the whole table finds them, whatever the children hold.
TEST_F(TableLayout, ThePivotShiftIsHalfTheWalkedBoundsOfTheTable)
{
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain pointer. The list is passed by reference
        // so that a case can append a child and have it checked with the others.
        void (*change)(PelkTable* table, std::vector<OE::Transform*>& children);
    };
    const std::vector<Case> cases = {
        {"plain cells", [](PelkTable*, std::vector<OE::Transform*>&) {}},
        {"a turned child",
         [](PelkTable*, std::vector<OE::Transform*>& c) { c[1]->set_localEulerAngles(Vector3(0, 0, 30)); }},
        {"a scaled child",
         [](PelkTable*, std::vector<OE::Transform*>& c) { c[2]->set_localScale(Vector3(2.0f, 0.5f, 1.0f)); }},
        {"a mirrored child",
         [](PelkTable*, std::vector<OE::Transform*>& c) { c[0]->set_localScale(Vector3(-1.0f, 1.0f, 1.0f)); }},
        {"a child without widgets",
         [](PelkTable* table, std::vector<OE::Transform*>& c) {
             c.push_back(RaceTests::NewObject("Empty", table->get_gameObject())->get_transform());
         }},
        {"an inactive child",
         [](PelkTable*, std::vector<OE::Transform*>& c) { c[3]->get_gameObject()->SetActive(false); }},
        {"an inactive child counted by its cell",
         [](PelkTable* table, std::vector<OE::Transform*>& c) {
             // The cell object stays active and only the widget below it is switched off; with
             // hideInactive off the cell still takes part.
             table->hideInactive = false;
             c[3]->GetChild(0)->get_gameObject()->SetActive(false);
         }},
        {"a child clipped by its own panel",
         [](PelkTable*, std::vector<OE::Transform*>& c) {
             auto* panel = RaceTests::Add<Pelk::UIPanel>(c[1]->get_gameObject());
             panel->set_clipMode(Pelk::ClipMode::SoftEdge);
             // The region is a centre and a size: 40 wide against this child's 120 wide widget, so
             // the clip cuts into its width but not its height.
             panel->set_baseClipRegion(OE::Vector4(0, 0, 40, 400));
         }},
        {"a child with a disabled panel",
         [](PelkTable*, std::vector<OE::Transform*>& c) {
             RaceTests::Add<Pelk::UIPanel>(c[4]->get_gameObject())->set_enabled(false);
         }},
        {"a widget on the table itself",
         [](PelkTable* table, std::vector<OE::Transform*>&) {
             PelkTestQuad* quad = RaceTests::Add<PelkTestQuad>(table->get_gameObject());
             // Wider than the laid-out cells, so the table's own widget, not the children, sets
             // the width of the bounds.
             quad->set_width(900);
             quad->set_height(20);
         }},
        {"sorted by name", [](PelkTable* table, std::vector<OE::Transform*>&) {
             table->sorting = PelkTable::Sorting::Alphabetic;
         }},
    };
    for (const Case& c : cases)
    {
        PelkTable* table = NewTable();
        table->columns = 2;
        // Each cell differs in size, from 100 × 50 to 180 × 90, and the names run from e down to
        // a, so sorting by name reverses the child order and changes column widths and row
        // heights.
        for (int i = 0; i < 5; ++i)
            AddCell(table, 100 + 20 * i, 50 + 10 * i, std::string(1, static_cast<char>('e' - i)));
        c.change(table, children);
        // The top-left pivot adds no shift, which makes these places the baseline for the centred
        // run.
        table->pivot = PivotPoint::TopLeft;
        table->Reposition();
        std::vector<Vector3> topLeft;
        for (size_t i = 0; i < children.size(); ++i)
            topLeft.push_back(At(static_cast<int>(i)));
        const Vector3 size = Pelk::PelkMathUtil::RelativeWidgetBounds(table->get_transform()).get_size();
        table->pivot = PivotPoint::Center;
        table->Reposition();
        // The loop covers inactive and empty children too: they must shift with the rest even
        // where the layout itself passes them over.
        for (size_t i = 0; i < children.size(); ++i)
        {
            SCOPED_TRACE(std::string(c.what) + ", child " + std::to_string(i));
            // The table grows right and down from its origin, so centring moves left by half the
            // width and up by half the height, hence the opposite signs.
            RaceTests::ExpectNear(At(static_cast<int>(i)), topLeft[i] + Vector3(-0.5f * size.x, 0.5f * size.y, 0));
        }
    }
}

TEST_F(TableLayout, OrdersTheChildren)
{
    PelkTable* table = NewTable();
    AddCell(table, 100, 50, "b");
    AddCell(table, 100, 50, "C");
    AddCell(table, 100, 50, "a");
    AddCell(table, 100, 50, "d")->get_gameObject()->SetActive(false);
    struct Case {
        PelkTable::Sorting sorting;
        Pelk::PelkGrid::Comparison custom;
        std::vector<std::string> order;
    };
    // None keeps the child order. The alphabetic case expects a, b, C, so capitals do not sort
    // ahead of small letters, and the unknown value 7 falls back to that same order. The inactive
    // d is left out throughout, as hideInactive starts out on.
    for (const Case& c : {Case{PelkTable::Sorting::None, nullptr, {"b", "C", "a"}},
                          Case{PelkTable::Sorting::Alphabetic, nullptr, {"a", "b", "C"}},
                          Case{PelkTable::Sorting::Custom, &ReverseNames, {"C", "b", "a"}},
                          Case{static_cast<PelkTable::Sorting>(7), nullptr, {"a", "b", "C"}}})
    {
        table->sorting = c.sorting;
        table->customSort = c.custom;
        std::vector<std::string> names;
        PelkTable::TransformList* list = table->GetChildList();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            names.push_back(ScriptString::ToUtf8((*list)[i]->get_gameObject()->get_name()));
        EXPECT_EQ(names, c.order) << static_cast<int>(c.sorting);
    }
    table->hideInactive = false;
    EXPECT_EQ(table->GetChildList()->get_Count(), 4);
}

TEST_F(TableLayout, LaysOutAtStartAndInTheLateUpdateAfterRepositionNow)
{
    PelkTable* table = RaceTests::Add<PelkTable>(Root("Table"));
    // Set before the first frame, because that frame runs Start and its layout fires the callback.
    table->repositioned = PelkTable::OnReposition::New(&CountReposition);
    Frame();
    EXPECT_EQ(repositions, 1) << "an empty table still fires its callback";
    EXPECT_FALSE(table->get_enabled());
    AddCell(table, 100, 50);
    AddCell(table, 100, 50);
    Frame();
    // New cells begin at the table's origin, so a zero place shows that no layout has run yet.
    EXPECT_EQ(At(1), Vector3(0, 0, 0)) << "a disabled table waits";
    // Setting the flag also enables the table again; the next frame lays it out once and disables
    // it, which brings the count to 2.
    table->set_repositionNow(true);
    EXPECT_TRUE(table->get_enabled());
    Frame();
    EXPECT_EQ(repositions, 2);
    EXPECT_FALSE(table->get_enabled());
    RaceTests::ExpectNear(At(1), {150, -25, 0});
}

// The callback takes no arguments, so the object to destroy is handed over here, with a new one
// for each pass.
OE::GameObject* doomed = nullptr;
void DestroyDoomed() { OE::Object::DestroyImmediate(doomed); }

TEST_F(TableLayout, ARepositionCallbackMayDestroyTheTable)
{
    for (bool atStart : {true, false})
    {
        doomed = RaceTests::NewObject("Doomed");
        PelkTable* table = RaceTests::Add<PelkTable>(doomed);
        table->repositioned = PelkTable::OnReposition::New(&DestroyDoomed);
        // Start and LateUpdate are called directly, so an exception reaches the check here.
        // DestroyImmediate takes effect inside the callback, which means the rest of either method
        // runs on a table that is already gone.
        if (atStart)
        {
            EXPECT_NO_THROW(table->Start());
        }
        else
        {
            table->set_repositionNow(true);
            EXPECT_NO_THROW(table->LateUpdate());
        }
        // The pointer itself is not null; the engine's conversion reports a destroyed object as
        // false.
        EXPECT_FALSE(OE::Object::op_Implicit(table)) << atStart;
    }
}

TEST_F(TableLayout, KeepWithinPanelMovesTheTableInsideTheClipAtOnce)
{
    Pelk::UIPanel* panel = RaceTests::Add<Pelk::UIPanel>(Root("Panel"));
    panel->set_clipMode(Pelk::ClipMode::SoftEdge);
    // Without softness the limits are the plain half sizes of the clip, 100 on each side of the
    // centre.
    panel->SetClipSoftness(Vector2(0, 0));
    panel->set_baseClipRegion(OE::Vector4(0, 0, 200, 200));
    children.clear();
    OE::GameObject* go = RaceTests::NewObject("Table", panel->get_gameObject());
    PelkTable* table = RaceTests::Add<PelkTable>(go);
    table->set_enabled(false);
    table->keepWithinPanel = true;
    // The two cells span 0 to 200 across, while the clip runs from -100 to 100. The row just fits,
    // but only once the table has moved left by about 100.
    AddCell(table, 100, 50);
    AddCell(table, 100, 50);
    // No frame runs in this test, so Init is called by hand before the layout.
    table->Init();
    table->Reposition();
    const OE::Bounds b = Pelk::PelkMathUtil::RelativeWidgetBounds(panel->get_transform(), go->get_transform());
    EXPECT_GE(b.get_min().x, -100.01f);
    EXPECT_LE(b.get_max().x, 100.01f);
    EXPECT_LE(b.get_max().y, 100.01f);
    EXPECT_NE(go->get_transform()->get_localPosition(), Vector3(0, 0, 0)) << "the table was moved";
    EXPECT_FALSE(OE::Object::op_Implicit(go->GetComponent<PelkSpringPosition>())) << "at once, not by a spring";
}

TEST_F(TableLayout, BadPaddingAndTenThousandChildrenGiveFinitePlaces)
{
    const float nan = std::nanf("");
    PelkTable* table = NewTable();
    table->columns = 100;
    // One NaN and one infinity, so a check for NaN alone would not be enough. The last expectation
    // only holds if both count as zero padding.
    table->cellPadding = Vector2(nan, INFINITY);
    table->pivot = PivotPoint::BottomRight;
    OE::GameObject* go = table->get_gameObject();
    for (int i = 0; i < 10000; ++i)
        children.push_back(RaceTests::NewObject("c", go)->get_transform());
    AddCell(table, 100, 50);
    table->Reposition();
    // Both ends of the first row, the start of the second, the last empty child and the one cell
    // with a widget.
    for (int i : {0, 99, 100, 9999, 10000})
    {
        const Vector3 p = At(i);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
    // Child 10000 opens row 100. The empty children take no space, so it lies at (50, -25) and the
    // table measures 100 × 50; the bottom-right pivot then shifts it by (-100, 50) to (-50, 25).
    RaceTests::ExpectNear(At(10000), {50 - 100, -25 + 50, 0});
}

}  // namespace PelkTableTests
