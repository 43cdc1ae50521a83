// orvane-test: game-scripts
// The grid: rows and columns of fixed cells, the pivot shift (springs are
// retargeted instead), cell snapping without sorting, the child order and
// the child list operations, the legacy flag, the frame after
// repositionNow, springs for animated moves, and cell sizes of 0, NaN or ∞.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Scripts/UIToolkit/Controls/PelkGrid.h"
#include "Scripts/UIToolkit/UI/PelkSpringPosition.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkGridTests {

namespace OE = OrvaneEngine;
using OE::Vector3;
using Pelk::PelkGrid;
using Pelk::PelkSpringPosition;
using Pelk::PivotPoint;
using Arrangement = PelkGrid::Arrangement;
using Sorting = PelkGrid::Sorting;

// The callback handed to the grid is a plain function and cannot reach the fixture, so its count
// lives at file level. SetUp sets it back to 0, so a test can state exact numbers.
int repositions = 0;
void CountReposition() { ++repositions; }

// Reverse name order, for Custom sorting.
int32_t ReverseNames(OE::Transform* a, OE::Transform* b) { return PelkGrid::SortByName(b, a); }

// The fixture keeps its own list of the children in creation order, while Order asks the grid for
// its list. Comparing the two views is how the tests tell a changed order from a changed place.
// NewGrid only appends to the list, so a test that builds a second grid must clear it first, or
// At(0) would still read a child of the first one.
class GridLayout : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        repositions = 0;
    }
    // A grid (disabled, so no frame repositions it unasked) with n children named 0, 1, …
    PelkGrid* NewGrid(int n)
    {
        OE::GameObject* go = Root("Grid");
        PelkGrid* grid = RaceTests::Add<PelkGrid>(go);
        grid->set_enabled(false);
        for (int i = 0; i < n; ++i)
            children.push_back(RaceTests::NewObject(std::to_string(i), go)->get_transform());
        return grid;
    }
    // Looks up by creation index, whatever place the grid's sorting gives the child. The index is
    // not range-checked, so it must stay below the number of children made.
    Vector3 At(int i) { return children[static_cast<size_t>(i)]->get_localPosition(); }
    // Asks the grid for a new list on each call, so a change of sorting shows at once, without a
    // Reposition in between.
    std::vector<std::string> Order(PelkGrid* grid)
    {
        std::vector<std::string> names;
        PelkGrid::TransformList* list = grid->GetChildList();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            names.push_back(ScriptString::ToUtf8((*list)[i]->get_gameObject()->get_name()));
        return names;
    }
    std::vector<OE::Transform*> children;
};

// Seven children in cells of the default 200 units. With three to a line, horizontal child 5 goes
// to column 5 % 3 = 2 and row 5 / 3 = 1, so to (400, -200); the vertical grid swaps the two and
// puts it at (200, -400). Rows grow downwards, hence the negative y. A limit of 0 or -1 means one
// endless line.
TEST_F(GridLayout, FillsLinesOfMaxPerLineCells)
{
    struct Case {
        Arrangement arrangement;
        int32_t maxPerLine;
        std::vector<Vector3> expected;
    };
    const std::vector<Case> cases = {
        {Arrangement::Horizontal, 3,
         {{0, 0, 0}, {200, 0, 0}, {400, 0, 0}, {0, -200, 0}, {200, -200, 0}, {400, -200, 0}, {0, -400, 0}}},
        {Arrangement::Vertical, 3,
         {{0, 0, 0}, {0, -200, 0}, {0, -400, 0}, {200, 0, 0}, {200, -200, 0}, {200, -400, 0}, {400, 0, 0}}},
        {Arrangement::Horizontal, 0,
         {{0, 0, 0}, {200, 0, 0}, {400, 0, 0}, {600, 0, 0}, {800, 0, 0}, {1000, 0, 0}, {1200, 0, 0}}},
        {Arrangement::Vertical, -1,
         {{0, 0, 0}, {0, -200, 0}, {0, -400, 0}, {0, -600, 0}, {0, -800, 0}, {0, -1000, 0}, {0, -1200, 0}}},
    };
    for (const Case& c : cases)
    {
        children.clear();
        PelkGrid* grid = NewGrid(7);
        grid->arrangement = c.arrangement;
        grid->maxPerLine = c.maxPerLine;
        children[3]->set_localPosition(Vector3(9, 9, 5));  // z is kept
        grid->Reposition();
        for (int i = 0; i < 7; ++i)
        {
            // The table gives z as 0 throughout, so the depth of 5 set on child 3 is put in here.
            // Its starting x and y of 9 must be gone after the layout.
            const Vector3 expected(c.expected[static_cast<size_t>(i)].x, c.expected[static_cast<size_t>(i)].y,
                                   i == 3 ? 5.0f : 0.0f);
            EXPECT_EQ(At(i), expected) << "arrangement " << static_cast<int>(c.arrangement) << " max "
                                       << c.maxPerLine << " child " << i;
        }
    }
}

// The shift comes from the distance between the first and last cells, not from the outer edges.
// Three cells of 100 in a row span 200, so Center moves them by -100. Seven children in lines of
// three span 400 by 400: BottomRight shifts by the full (-400, 400), Top by half the width only,
// Left by half the height only.
TEST_F(GridLayout, ThePivotShiftsTheWholeBlock)
{
    struct Case {
        PivotPoint pivot;
        int children;
        int32_t maxPerLine;
        float cell;
        Vector3 first;
    };
    for (const Case& c : {Case{PivotPoint::Center, 3, 0, 100.0f, {-100, 0, 0}},
                          Case{PivotPoint::BottomRight, 7, 3, 200.0f, {-400, 400, 0}},
                          Case{PivotPoint::Top, 7, 3, 200.0f, {-200, 0, 0}},
                          Case{PivotPoint::Left, 7, 3, 200.0f, {0, 200, 0}}})
    {
        children.clear();
        PelkGrid* grid = NewGrid(c.children);
        grid->maxPerLine = c.maxPerLine;
        grid->cellWidth = grid->cellHeight = c.cell;
        grid->pivot = c.pivot;
        grid->Reposition();
        EXPECT_EQ(At(0), c.first) << "pivot " << static_cast<int>(c.pivot);
        // The step between neighbours must still be exactly one cell, which shows that both
        // children got the same shift.
        EXPECT_EQ(At(1) - At(0), Vector3(c.cell, 0, 0)) << "pivot " << static_cast<int>(c.pivot);
    }
    // The children of the last case, Left, are still in the list: column 2 gives x = 400, and half
    // of the 400 height raises the first row to y = 200.
    EXPECT_EQ(At(2), Vector3(400, 200, 0));
}

TEST_F(GridLayout, AChildWithAFinishedSpringIsRetargetedNotMoved)
{
    PelkGrid* grid = NewGrid(3);
    grid->cellWidth = 100;
    grid->pivot = PivotPoint::Center;
    PelkSpringPosition* spring = RaceTests::Add<PelkSpringPosition>(children[2]->get_gameObject());
    // Disabling the spring makes it a finished one. The grid must still find it on the child, and
    // must not start it again, which the last check covers.
    spring->set_enabled(false);
    grid->Reposition();
    EXPECT_EQ(At(0), Vector3(-100, 0, 0));
    EXPECT_EQ(At(2), Vector3(200, 0, 0)) << "placed in its cell, but not shifted";
    // The row spans 200, so the Center shift is -100. Child 0 takes it in its position, from 0 to
    // -100. Child 2 keeps its cell at 200 and its spring takes the shift: the target is -100, not
    // 200 - 100 = 100.
    EXPECT_EQ(spring->target, Vector3(-100, 0, 0));
    EXPECT_FALSE(spring->get_enabled());
}

TEST_F(GridLayout, CellSnapRoundsHalvesToEvenAndNeverSorts)
{
    PelkGrid* grid = NewGrid(3);
    grid->arrangement = Arrangement::CellSnap;
    // By x the order would be 2, 1, 0 (-50, 150, 250). Getting 0, 1, 2 back shows that this
    // setting is ignored while the grid snaps.
    grid->sorting = Sorting::Horizontal;
    grid->cellWidth = 100;
    grid->cellHeight = 100;
    children[0]->set_localPosition(Vector3(250, 49, 3));
    children[1]->set_localPosition(Vector3(150, -51, 0));
    children[2]->set_localPosition(Vector3(-50, 150, 0));
    EXPECT_EQ(Order(grid), (std::vector<std::string>{"0", "1", "2"}));
    grid->Reposition();
    // In cells of 100, 2.5 rounds to 2 and 1.5 also rounds to 2, so children 0 and 1 both land at
    // x = 200, and -0.5 becomes 0. Away from the halves the nearest cell wins: 49 goes to 0 and
    // -51 to -100. The depth of 3 is left alone.
    EXPECT_EQ(At(0), Vector3(200, 0, 3));
    EXPECT_EQ(At(1), Vector3(200, -100, 0));
    EXPECT_EQ(At(2), Vector3(0, 200, 0));

    // A cell of 0 leaves that axis alone.
    grid->cellHeight = 0;
    // The height of 49 would snap to 0 in a cell of 100, so its staying at 49 shows that the axis
    // was skipped, while 260 still snaps to 300.
    children[0]->set_localPosition(Vector3(260, 49, 0));
    grid->Reposition();
    EXPECT_EQ(At(0), Vector3(300, 49, 0));
}

// The same three children serve each case. By x they run C, a, b (-20, 5, 10); Vertical puts the
// highest first, so C, b, a (30, 5, -7). Alphabetic ignores case, since a plain character order
// would put the capital C in front. Custom without a function gives the creation order again, even
// after earlier cases sorted, so sorting does not reorder the children themselves. An undefined
// sorting value behaves like Custom.
TEST_F(GridLayout, SortsTheChildListByItsOrder)
{
    PelkGrid* grid = NewGrid(0);
    OE::GameObject* go = grid->get_gameObject();
    const char* names[] = {"b", "C", "a"};
    const Vector3 places[] = {{10, 5, 0}, {-20, 30, 0}, {5, -7, 0}};
    for (int i = 0; i < 3; ++i)
    {
        children.push_back(RaceTests::NewObject(names[i], go)->get_transform());
        children.back()->set_localPosition(places[i]);
    }
    struct Case {
        Sorting sorting;
        PelkGrid::Comparison custom;
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{Sorting::None, nullptr, {"b", "C", "a"}},
                          Case{Sorting::Alphabetic, nullptr, {"a", "b", "C"}},
                          Case{Sorting::Horizontal, nullptr, {"C", "a", "b"}},
                          Case{Sorting::Vertical, nullptr, {"C", "b", "a"}},
                          Case{Sorting::Custom, &ReverseNames, {"C", "b", "a"}},
                          Case{Sorting::Custom, nullptr, {"b", "C", "a"}},
                          Case{static_cast<Sorting>(9), &ReverseNames, {"C", "b", "a"}}})
    {
        grid->sorting = c.sorting;
        grid->onCustomSort = c.custom;
        EXPECT_EQ(Order(grid), c.order) << "sorting " << static_cast<int>(c.sorting);
    }
}

TEST_F(GridLayout, TheLegacySortedFlagBecomesAlphabeticOnce)
{
    PelkGrid* grid = NewGrid(2);
    grid->sorted = true;
    grid->Reposition();
    EXPECT_FALSE(grid->sorted);
    EXPECT_EQ(grid->sorting, Sorting::Alphabetic);
    grid->sorting = Sorting::Vertical;
    // The first Reposition cleared the flag, so it has to be raised again to try it against an
    // order already chosen.
    grid->sorted = true;
    grid->Reposition();
    EXPECT_EQ(grid->sorting, Sorting::Vertical) << "a chosen order is kept";
}

TEST_F(GridLayout, HideInactiveLeavesInactiveChildrenOutOfTheCells)
{
    for (bool hide : {false, true})
    {
        children.clear();
        PelkGrid* grid = NewGrid(3);
        grid->hideInactive = hide;
        children[1]->get_gameObject()->SetActive(false);
        // This place matches no cell, so a child the grid never touched can be told from one that
        // was laid out. When hidden it stays here and child 2 closes up to 200; otherwise it takes
        // 200 and child 2 goes to 400.
        children[1]->set_localPosition(Vector3(7, 7, 0));
        grid->Reposition();
        EXPECT_EQ(At(2), Vector3(hide ? 200 : 400, 0, 0)) << hide;
        EXPECT_EQ(At(1), hide ? Vector3(7, 7, 0) : Vector3(200, 0, 0)) << hide;
    }
}

TEST_F(GridLayout, ChildListOperations)
{
    PelkGrid* grid = NewGrid(3);
    grid->onReposition = PelkGrid::OnReposition::New(&CountReposition);
    EXPECT_EQ(grid->GetChild(1), children[1]);
    // One below the range, one past the last child and one far beyond it all give null instead of
    // reading outside the list.
    for (int32_t bad : {-1, 3, 1 << 30})
        EXPECT_EQ(grid->GetChild(bad), nullptr) << bad;
    EXPECT_EQ(grid->GetIndex(children[2]), 2);
    EXPECT_EQ(grid->GetIndex(nullptr), -1);

    // Adding null must leave the grid as it was: the next child added still takes the fourth cell,
    // at 3 * 200 = 600.
    grid->AddChild(nullptr);
    OE::Transform* extra = Root("Extra")->get_transform();
    grid->AddChild(extra, false);
    EXPECT_EQ(extra->get_parent(), grid->get_transform());
    EXPECT_EQ(extra->get_localPosition(), Vector3(600, 0, 0));

    // Removing takes the child out of this layout only and closes the gap: child 1 moves from 200
    // to 0 and the extra one from 600 to 400.
    EXPECT_TRUE(grid->RemoveChild(children[0]));
    EXPECT_EQ(children[0]->get_parent(), grid->get_transform()) << "it stays a child";
    EXPECT_EQ(At(1), Vector3(0, 0, 0));
    EXPECT_EQ(extra->get_localPosition(), Vector3(400, 0, 0));
    EXPECT_FALSE(grid->RemoveChild(Root("Stranger")->get_transform()));
    EXPECT_EQ(repositions, 0) << "adding and removing run no reposition callback";
    grid->Reposition();
    EXPECT_EQ(repositions, 1);
}

// The grid is built by hand here because NewGrid disables it, and this test needs the frame itself
// to run the layout. The grid then switches itself off, and repositionNow works by switching it on
// again for one more frame.
TEST_F(GridLayout, RepositionsAtStartAndOnTheFrameAfterRepositionNow)
{
    OE::GameObject* go = Root("Grid");
    for (int i = 0; i < 2; ++i)
        children.push_back(RaceTests::NewObject(std::to_string(i), go)->get_transform());
    PelkGrid* grid = RaceTests::Add<PelkGrid>(go);
    // Set before the first frame on purpose: the first layout must place the children directly,
    // without a spring, and still leave this flag on for later layouts.
    grid->animateSmoothly = true;
    grid->onReposition = PelkGrid::OnReposition::New(&CountReposition);
    Frame();
    EXPECT_EQ(repositions, 1);
    EXPECT_FALSE(grid->get_enabled());
    EXPECT_EQ(At(1), Vector3(200, 0, 0)) << "the first layout is not animated";
    EXPECT_FALSE(OE::Object::op_Implicit(children[1]->GetComponent<PelkSpringPosition>()));
    EXPECT_TRUE(grid->animateSmoothly);

    // Assigning false must not wake the grid; only true enables it.
    grid->set_repositionNow(false);
    EXPECT_FALSE(grid->get_enabled());
    grid->cellWidth = 100;
    grid->set_repositionNow(true);
    EXPECT_TRUE(grid->get_enabled());
    Frame();
    EXPECT_EQ(repositions, 2);
    EXPECT_FALSE(grid->get_enabled());
    PelkSpringPosition* spring = children[1]->GetComponent<PelkSpringPosition>();
    ASSERT_TRUE(OE::Object::op_Implicit(spring)) << "later layouts are eased";
    EXPECT_EQ(spring->target, Vector3(100, 0, 0));
    EXPECT_EQ(spring->strength, PelkGrid::kSpringStrength);
    EXPECT_TRUE(spring->ignoreTimeScale);
    EXPECT_TRUE(spring->refreshScrollView);
    EXPECT_EQ(At(1), Vector3(200, 0, 0)) << "the spring moves it";
}

TEST_F(GridLayout, BadCellSizesAndLineLengthsGiveFinitePlaces)
{
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        Arrangement arrangement;
        float width, height;
        int32_t maxPerLine;
    };
    for (const Case& c : {Case{Arrangement::Horizontal, 0, 0, 3}, Case{Arrangement::Horizontal, nan, inf, 2},
                          Case{Arrangement::Vertical, -inf, nan, 1 << 30}, Case{Arrangement::CellSnap, nan, -inf, -5},
                          Case{Arrangement::CellSnap, 1e-30f, 1e30f, 0}})
    {
        children.clear();
        PelkGrid* grid = NewGrid(5);
        grid->arrangement = c.arrangement;
        grid->cellWidth = c.width;
        grid->cellHeight = c.height;
        grid->maxPerLine = c.maxPerLine;
        // Center makes the grid work out a shift from the bad sizes too, so a NaN or infinite cell
        // has a second way into the positions.
        grid->pivot = PivotPoint::Center;
        // A place away from the origin gives CellSnap something to divide: 33 / 1e-30 is about
        // 3.3e31, finite as a float but far outside the range of a 32-bit integer. Only finiteness
        // is checked, not where the child ends up.
        children[2]->set_localPosition(Vector3(33, -12, 0));
        grid->Reposition();
        for (int i = 0; i < 5; ++i)
        {
            const Vector3 p = At(i);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                << "arrangement " << static_cast<int>(c.arrangement) << " width " << c.width << " child " << i;
        }
    }
}

}  // namespace PelkGridTests
