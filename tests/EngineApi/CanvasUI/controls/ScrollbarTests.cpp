// orvane-test: engine-api
// The scrollbar: where its handle sits, stepped values, dragging and moves.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/EngineApi/CanvasUI/controls/Scrollbar.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/EventAction.h"
#include "EngineApi/CanvasUI/controls/ControlsTestSupport.h"

namespace ScrollbarTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Vector2;

// Records the fired values in order, so tests can check both how many events came and what they
// carried. It is shared between tests and cleared in SetUp.
std::vector<float>& Fired()
{
    static std::vector<float> fired;
    return fired;
}
void Note(float value) { Fired().push_back(value); }

class ScrollbarControl : public ControlScene {
protected:
    void SetUp() override
    {
        ControlScene::SetUp();
        Fired().clear();
        // The handle's parent is the track, which is a separate object from the bar. The handle
        // has zero size of its own, so its anchors alone decide which part of the track it covers.
        track = Rect("track", nullptr, Vector2f(200, 20));
        handle = Rect("handle", track, Vector2f(0, 0));
        bar = Add<Scrollbar>(Rect("bar", nullptr, Vector2f(200, 20)));
        bar->set_handle(handle);
        // Added last, so that nothing fired while the bar is being set up ends up in the record.
        bar->get_valueChanged()->AddListener(OrvaneEngine::EventAction<float>::New(&Note));
    }
    MoveEventInfo* Move(NavigationDirection direction)
    {
        MoveEventInfo* move = MoveEventInfo::New(events);
        move->set_direction(direction);
        return move;
    }

    OrvaneEngine::RectTransform* track = nullptr;
    OrvaneEngine::RectTransform* handle = nullptr;
    Scrollbar* bar = nullptr;
};

TEST_F(ScrollbarControl, TheHandleIsPlacedByItsAnchors)
{
    // low and high are the handle's anchors along the bar. Low is value * (1 - size), with 1 -
    // value for the reversed directions: BottomToTop at 0.25 with size 0.2 gives 0.25 * 0.8 = 0.2
    // and ends at 0.4, while RightToLeft at 0 gives 0.8 to 1.
    struct Case {
        ValueDirection direction;
        float value;
        float size;
        float low;
        float high;
    };
    const Case cases[] = {
        {ValueDirection::LeftToRight, 0.5f, 0.2f, 0.4f, 0.6f}, {ValueDirection::RightToLeft, 0.5f, 0.2f, 0.4f, 0.6f},
        {ValueDirection::LeftToRight, 0.0f, 0.2f, 0.0f, 0.2f}, {ValueDirection::RightToLeft, 0.0f, 0.2f, 0.8f, 1.0f},
        {ValueDirection::BottomToTop, 0.25f, 0.2f, 0.2f, 0.4f}, {ValueDirection::TopToBottom, 1.0f, 1.5f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        bar->set_valueDirection(c.direction);
        bar->set_handleSize(c.size);
        bar->set_value(c.value);
        const bool vertical = AxisOf(c.direction) == 1;
        const Vector2 min = handle->get_anchorMin();
        const Vector2 max = handle->get_anchorMax();
        EXPECT_NEAR(vertical ? min.y : min.x, c.low, 1e-6f) << static_cast<int>(c.direction) << " " << c.value;
        EXPECT_NEAR(vertical ? max.y : max.x, c.high, 1e-6f) << static_cast<int>(c.direction) << " " << c.value;
        // Across the bar the handle spans the full thickness of the track.
        EXPECT_EQ(vertical ? min.x : min.y, 0.0f);
        EXPECT_EQ(vertical ? max.x : max.y, 1.0f);
    }
    // The last case asked for 1.5.
    EXPECT_EQ(bar->get_handleSize(), 1.0f) << "clamped";
}

TEST_F(ScrollbarControl, StepsQuantizeTheValueAndTheEvent)
{
    bar->set_value(0.3f);
    ASSERT_EQ(Fired().size(), 1u);
    bar->set_value(0.3f);
    EXPECT_EQ(Fired().size(), 1u) << "the same value again fires nothing";
    // Five steps lie 1 / (5 - 1) = 0.25 apart, and 0.3 rounds to the nearest, 0.25. The visible
    // value changes with the step count, so this setter fires an event too.
    bar->set_stepCount(5);
    EXPECT_EQ(bar->get_value(), 0.25f);
    EXPECT_EQ(bar->get_moveStep(), 0.25f);
    ASSERT_EQ(Fired().size(), 2u);
    EXPECT_EQ(Fired().back(), 0.25f);
    // Out of range input is clamped to 0, and the event carries the clamped value.
    bar->set_value(-4.0f);
    EXPECT_EQ(bar->get_value(), 0.0f);
    EXPECT_EQ(Fired().back(), 0.0f);
}

TEST_F(ScrollbarControl, DraggingFollowsThePointerUnlessTheHandleFillsTheTrack)
{
    PointerEventInfo* pointer = Pointer(Vector2(0, 0));
    bar->OnDragPrepare(pointer);
    EXPECT_FALSE(pointer->get_applyDragThreshold());
    // Handle 40 of 200 wide: the centre of the track is half of the 160 of travel.
    bar->OnDragStart(pointer);
    // The handle's centre is brought under the pointer: (100 - 20) / 160 = 0.5.
    bar->OnDragMove(pointer);
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-5f);

    pointer->set_sourceButton(PointerButton::Right);
    // With the left button this position would give (180 - 20) / 160 = 1, so an accepted drag
    // would show.
    pointer->set_pointerPosition(Vector2(80, 0));
    bar->OnDragMove(pointer);
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-5f) << "only the left button drags";

    pointer->set_sourceButton(PointerButton::Left);
    // A full size handle leaves 200 - 200 = 0 units of travel, which cannot be divided by. The
    // record is cleared afterwards so that it covers only the drag.
    bar->set_handleSize(1.0f);
    Fired().clear();
    bar->OnDragMove(pointer);
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-5f) << "no travel, no drag";
    EXPECT_TRUE(Fired().empty());
}

TEST_F(ScrollbarControl, HoldingOnTheTrackPagesEveryFrameUntilOverTheHandle)
{
    bar->set_value(0.0f);  // handle 0..40 of the track, at -100..-60
    PointerEventInfo* pointer = Pointer(Vector2(90, 0), bar->get_gameObject());
    // A page is one handle size, 0.2. The pointer at 90 lies 190 along the track, beyond the
    // handle.
    bar->OnPointerPress(pointer);
    EXPECT_NEAR(bar->get_value(), 0.2f, 1e-5f) << "the first page at once";
    // Each frame adds a page while the button is held: 0.2, 0.4, 0.6.
    Frame(0.1);
    Frame(0.1);
    EXPECT_NEAR(bar->get_value(), 0.6f, 1e-5f);
    // The pages go on to 0.8, where the handle covers 128 to 168, and to 1, where it covers 160 to
    // 200 and so reaches the pointer at 190. The third frame has nothing left to do.
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    EXPECT_NEAR(bar->get_value(), 1.0f, 1e-5f) << "stops over the handle";
    bar->OnPointerRelease(pointer);
    // This is off the handle on its other side, so paging that was still running would lower the
    // value.
    pointer->set_pointerPosition(Vector2(-90, 0));
    Frame(0.1);
    EXPECT_NEAR(bar->get_value(), 1.0f, 1e-5f) << "released: no more paging";
}

TEST_F(ScrollbarControl, MovesAlongTheBarStepTheValueElseSelectANeighbour)
{
    bar->set_value(0.5f);
    // Without a step count a move changes the value by 0.1. Nothing selectable lies to the left
    // yet, so the bar takes the move itself.
    bar->OnNavigate(Move(NavigationDirection::Left));
    EXPECT_NEAR(bar->get_value(), 0.4f, 1e-6f);
    // In the reversed direction the same Left move raises the value, from 0.4 back to 0.5.
    bar->set_valueDirection(ValueDirection::RightToLeft);
    bar->OnNavigate(Move(NavigationDirection::Left));
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-6f);

    auto* neighbour = Add<Scrollbar>(Rect("neighbour", nullptr, Vector2f(10, 10), Vector2f(-300, 0)));
    NavigationSettings settings;
    settings.set_mode(NavigationMode::Explicit);
    // With a neighbour on the left, the same move now goes to navigation, even though it runs
    // along the bar.
    settings.set_selectOnLeft(neighbour);
    bar->set_navigation(settings);
    bar->OnNavigate(Move(NavigationDirection::Left));
    EXPECT_NEAR(bar->get_value(), 0.5f, 1e-6f);
    EXPECT_EQ(events->get_selection(), neighbour->get_gameObject());
}

}  // namespace ScrollbarTests
