// orvane-test: game-scripts
// The wrap content over a clipped panel with a scroll view: children placed
// along the scroll axis with their real indices (0, -1, -2 … downwards),
// wrapping on clip moves endlessly or within an index range (and the view
// keeping its content inside only when the range stopped a wrap), culling
// that spares a pressed child, the set-up error without a panel or scroll
// view, and bad item sizes or destroyed children.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "LogRecorder.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/UIToolkit/Controls/PelkWrapContent.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkWrapContentTests {

namespace OE = OrvaneEngine;
using OE::Vector3;
using OE::Vector4;
using Pelk::PelkScrollView;
using Pelk::PelkWrapContent;
using Pelk::UIPanel;
using Movement = PelkScrollView::Movement;

// Builds lists inside a clipped scroll view and checks where the children go, which real index
// they are given and which are switched off. NewList makes the hierarchy and hooks RecordItem to
// the list's callback, so the calls collect in Items() in the order they came. Tests may move
// children first, then call Start by hand, and Scroll drives the wrapping through the panel's clip
// offset. Items() outlives a test, so SetUp empties it.
struct Initialised {
    std::string item;
    int32_t wrapIndex;
    int32_t realIndex;
    bool operator==(const Initialised&) const = default;
};

std::vector<Initialised>& Items()
{
    static std::vector<Initialised> items;
    return items;
}

// A plain function with no fixture to write to, hence the shared list. The name is copied at the
// time of the call, so a record can still be read after its item is destroyed.
void RecordItem(OE::GameObject* item, int32_t wrapIndex, int32_t realIndex)
{
    Items().push_back({ScriptString::ToUtf8(item->get_name()), wrapIndex, realIndex});
}

class WrapContent : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        Items().clear();
    }
    void TearDown() override
    {
        // The mouse pointer is reached statically and outlives the scene, so a pressed object left
        // in it would carry over into the next test.
        Pelk::UICamera::GetMousePointer(0)->pressedObject = nullptr;
        Scene::TearDown();
    }
    // A 300 × 300 clipped panel with a scroll view, and under it, its top
    // edge at the clip's top (vertical) or its left edge at the clip's left
    // (horizontal), a wrap content with n children 100 apart, not started.
    PelkWrapContent* NewList(Movement movement, int n)
    {
        OE::GameObject* root = Root("Panel");
        panel = RaceTests::Add<UIPanel>(root);
        panel->set_clipMode(Pelk::ClipMode::SoftEdge);
        panel->set_baseClipRegion(Vector4(0, 0, 300, 300));
        view = RaceTests::Add<PelkScrollView>(root);
        view->movement = movement;
        const bool horizontal = movement == Movement::Horizontal;
        OE::GameObject* go = RaceTests::NewObject("List", root);
        // The clip is 300 high around the panel's origin, from y = 150 down to -150. A child at
        // local y = -100 k therefore sits at 150 - 100 k in the panel: the fourth (k = 3) on the
        // bottom edge, the fifth 100 below it.
        go->get_transform()->set_localPosition(horizontal ? Vector3(-150, 0, 0) : Vector3(0, 150, 0));
        PelkWrapContent* wrap = RaceTests::Add<PelkWrapContent>(go);
        wrap->itemInitialised = PelkWrapContent::OnInitializeItem::New(&RecordItem);
        // Some tests call this in a loop. The panel, view and children then always mean the newest
        // list.
        children.clear();
        for (int i = 0; i < n; ++i)
            children.push_back(RaceTests::NewObject("Item " + std::to_string(i), go)->get_transform());
        return wrap;
    }
    // The scroll view's move of the content by d along its axis: the panel
    // moves, its clip offset back, and the clip move reaches the list.
    void Scroll(float dx, float dy)
    {
        OE::Transform* t = panel->get_transform();
        t->set_localPosition(t->get_localPosition() + Vector3(dx, dy, 0));
        const OE::Vector2 offset = panel->GetClipOffset();
        // The offset goes the other way by the same amount, so the clip window stays where it was
        // while the content passes through it. Moving by 120 in y takes the offset from 0 to -120.
        panel->SetClipOffset(offset.x - dx, offset.y - dy);
    }
    Vector3 At(int i) { return children[static_cast<size_t>(i)]->get_localPosition(); }
    bool Active(int i) { return children[static_cast<size_t>(i)]->get_gameObject()->get_activeSelf(); }
    // An empty record stands in when nothing was recorded, because back() on an empty vector is
    // undefined.
    Initialised Last() { return Items().empty() ? Initialised{} : Items().back(); }

    UIPanel* panel = nullptr;
    PelkScrollView* view = nullptr;
    // In order of creation, which sorting the list does not change: At(2) is the place of "Item 2"
    // wherever the list has put it.
    std::vector<OE::Transform*> children;
};

TEST_F(WrapContent, AVerticalListCountsRealIndicesDownwardsAndCullsBeyondAnItem)
{
    PelkWrapContent* wrap = NewList(Movement::Vertical, 5);
    // The other four share y = 0 and keep their order behind this one, which gives 2, 0, 1, 3, 4.
    children[2]->set_localPosition(Vector3(0, 50, 0));  // sorted by y, descending
    wrap->Start();
    const std::vector<Initialised> placed = {
        {"Item 2", 0, 0}, {"Item 0", 1, -1}, {"Item 1", 2, -2}, {"Item 3", 3, -3}, {"Item 4", 4, -4}};
    // Has to stop the test when it fails: the next line takes a range of five from the start.
    ASSERT_GE(Items().size(), 5u);
    EXPECT_EQ(std::vector<Initialised>(Items().begin(), Items().begin() + 5), placed);
    // Five calls from placing the children and five more from the first pass over them.
    EXPECT_EQ(Items().size(), 10u) << "the first pass fills every child";
    EXPECT_EQ(At(2), Vector3(0, 0, 0));
    EXPECT_EQ(At(4), Vector3(0, -400, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Active(i)) << i;
    // Local y = -400 is 150 - 400 = -250 in the panel, a whole item under the bottom edge at -150.
    // The fourth child, right on that edge, stays on.
    EXPECT_FALSE(Active(4)) << "a full item below the clip is culled";
    EXPECT_NE(panel->onClipShifted, nullptr);
    EXPECT_FALSE(view->keepContentInside) << "nothing stopped a wrap";
}

TEST_F(WrapContent, EqualIndexLimitsWrapEndlesslyBothWays)
{
    // The index limits are left as they are by default.
    PelkWrapContent* wrap = NewList(Movement::Vertical, 5);
    wrap->Start();
    Items().clear();
    // The clip's middle is now at local y = -150 - 120 = -270. Item 0 is 270 above it, more than
    // half of the list's length of 5 × 100, and jumps the whole 500 down. Its real index becomes
    // -500 / 100 = -5.
    Scroll(0, 120);
    EXPECT_EQ(At(0), Vector3(0, -500, 0));
    EXPECT_EQ(Items(), (std::vector<Initialised>{{"Item 0", 0, -5}}));
    EXPECT_TRUE(Active(4)) << "back in view";
    // The middle goes to -150 + 120 = -30. Items 0, 3 and 4, at -500, -300 and -400, are now more
    // than 250 below it and each moves up by 500, to 0, 200 and 100. Item 4 is handled last, with
    // real index 100 / 100 = 1.
    Scroll(0, -240);
    EXPECT_EQ(At(0), Vector3(0, 0, 0));
    EXPECT_EQ(At(4), Vector3(0, 100, 0));
    EXPECT_EQ(At(3), Vector3(0, 200, 0));
    EXPECT_EQ(Last(), (Initialised{"Item 4", 4, 1}));
    EXPECT_FALSE(view->keepContentInside);
}

TEST_F(WrapContent, AnIndexRangeStopsWrappingAndKeepsTheContentInside)
{
    struct Case {
        int32_t minIndex, maxIndex;
        bool wraps;
    };
    // Scrolling by 120 would give the first child real index -5. That is outside 0 to 9, so it
    // stays and the view is told to keep its content inside; within -9 to 0 it may wrap.
    for (const Case c : {Case{0, 9, false}, Case{-9, 0, true}})
    {
        PelkWrapContent* wrap = NewList(Movement::Vertical, 5);
        wrap->minIndex = c.minIndex;
        wrap->maxIndex = c.maxIndex;
        wrap->Start();
        Scroll(0, 120);
        EXPECT_EQ(At(0), Vector3(0, c.wraps ? -500.0f : 0.0f, 0)) << c.minIndex;
        EXPECT_EQ(view->keepContentInside, !c.wraps) << c.minIndex;
    }
}

TEST_F(WrapContent, AHorizontalListSortsByXAndCountsUpwards)
{
    PelkWrapContent* wrap = NewList(Movement::Horizontal, 3);
    children[0]->set_localPosition(Vector3(200, 0, 0));
    children[2]->set_localPosition(Vector3(-10, 0, 0));
    wrap->Start();
    EXPECT_EQ(At(2), Vector3(0, 0, 0));
    EXPECT_EQ(At(1), Vector3(100, 0, 0));
    EXPECT_EQ(At(0), Vector3(200, 0, 0));
    ASSERT_GE(Items().size(), 3u);
    // With x = 200, 0 and -10 the order is 2, 1, 0, so Item 0 comes third. Along x the real index
    // grows: 200 / 100 = 2.
    EXPECT_EQ(Items()[2], (Initialised{"Item 0", 2, 2}));

    // Sorting by name re-places them.
    wrap->SortByName();
    EXPECT_EQ(At(0), Vector3(0, 0, 0));
    EXPECT_EQ(At(2), Vector3(200, 0, 0));
}

TEST_F(WrapContent, APressedChildIsNeverCulled)
{
    PelkWrapContent* wrap = NewList(Movement::Vertical, 5);
    // Set before Start, whose first pass would already switch off this fifth child below the clip.
    Pelk::UICamera::GetMousePointer(0)->pressedObject = children[4]->get_gameObject();
    wrap->Start();
    EXPECT_TRUE(Active(4));
    Pelk::UICamera::GetMousePointer(0)->pressedObject = nullptr;
    // Letting go changes nothing by itself; the child is culled by the next pass.
    wrap->WrapContent();
    EXPECT_FALSE(Active(4));
}

TEST_F(WrapContent, WithoutAPanelOrScrollViewStartReportsTheObjectAndDisables)
{
    struct Case {
        const char* what;
        bool panel, scrollView;
    };
    for (const Case c : {Case{"no panel", false, false}, Case{"no scroll view", true, false}})
    {
        OE::GameObject* root = Root("Holder");
        if (c.panel)
            RaceTests::Add<UIPanel>(root);
        OE::GameObject* go = RaceTests::NewObject("Lonely list", root);
        PelkWrapContent* wrap = RaceTests::Add<PelkWrapContent>(go);
        // Neither a list place nor the origin, so any placing by the failed Start would show.
        RaceTests::NewObject("Item", go)->get_transform()->set_localPosition(Vector3(0, -30, 0));
        LogRecorder log;
        wrap->Start();
        EXPECT_FALSE(wrap->get_enabled()) << c.what;
        ASSERT_EQ(LogRecorder::Entries().size(), 1u) << c.what;
        EXPECT_NE(LogRecorder::Entries()[0].message.find("Lonely list"), std::string::npos) << c.what;
        EXPECT_EQ(go->get_transform()->GetChild(0)->get_localPosition(), Vector3(0, -30, 0)) << c.what;
        wrap->WrapContent();  // called anyway: nothing happens
    }
}

TEST_F(WrapContent, AViewMovingOnBothAxesLeavesTheChildrenAlone)
{
    PelkWrapContent* wrap = NewList(Movement::Unrestricted, 2);
    children[1]->set_localPosition(Vector3(7, 8, 0));
    LogRecorder log;
    wrap->Start();
    // Unlike a missing panel or view, a view without a single axis is not reported.
    EXPECT_TRUE(LogRecorder::Entries().empty());
    EXPECT_EQ(At(1), Vector3(7, 8, 0));
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(view->keepContentInside);
    EXPECT_FALSE(wrap->CacheScrollView());
}

TEST_F(WrapContent, ValidationRaisesMaxIndexToMinIndex)
{
    // Validation compares just the two limits, so it needs neither children nor Start.
    PelkWrapContent* wrap = NewList(Movement::Vertical, 0);
    wrap->minIndex = 4;
    wrap->maxIndex = -2;
    wrap->OnValidate();
    EXPECT_EQ(wrap->maxIndex, 4);
    wrap->maxIndex = 9;
    wrap->OnValidate();
    EXPECT_EQ(wrap->maxIndex, 9);
}

TEST_F(WrapContent, BadItemSizesAndDestroyedChildrenGiveFinitePlaces)
{
    // No size, a negative one, and one where four items make 2^32, beyond a 32-bit integer.
    for (int32_t size : {0, -100, 1 << 30})
    {
        PelkWrapContent* wrap = NewList(Movement::Vertical, 4);
        wrap->itemSize = size;
        wrap->Start();
        // Destroyed after Start has gathered the children, so the passes below meet a child that
        // is gone.
        OE::Object::DestroyImmediate(children[1]->get_gameObject());
        for (float d : {120.0f, -400.0f, 1e6f})
            Scroll(0, d);
        for (int i : {0, 2, 3})
        {
            const Vector3 p = At(i);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "size " << size << " child " << i;
        }
        // The records are not cleared between sizes, so later rounds check the earlier ones again.
        for (const Initialised& item : Items())
            EXPECT_NE(item.item, "") << size;
    }
}

}  // namespace PelkWrapContentTests
