// orvane-test: engine-api
// The scroll rect: its normalized position, dragging against the edges,
// inertia, the wheel and the scrollbars kept in step.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/EngineApi/CanvasUI/controls/ScrollRect.h"
#include "Scripts/EngineApi/CanvasUI/controls/Scrollbar.h"
#include "Scripts/EngineApi/EventAction.h"
#include "EngineApi/CanvasUI/controls/ControlsTestSupport.h"

namespace ScrollRectTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Vector2;

// EventAction::New is given a plain function here, which can capture nothing, so the listener
// counts into a function-local static. The count outlives a single test, which is why SetUp puts
// it back to zero.
int& BarEvents()
{
    static int count = 0;
    return count;
}
void NoteBar(float) { ++BarEvents(); }
int& ScrollEvents()
{
    static int count = 0;
    return count;
}
void NoteScroll(Vector2) { ++ScrollEvents(); }

// A 200 × 200 view over a 200 × 400 content hung from its top edge.
class ScrollRectControl : public ControlScene {
protected:
    void SetUp() override
    {
        ControlScene::SetUp();
        BarEvents() = 0;
        ScrollEvents() = 0;
        OrvaneEngine::RectTransform* view = Rect("view", nullptr, Vector2f(200, 200));
        content = Rect("content", view, Vector2f(200, 400));
        // Both anchors sit on the middle of the view's top edge and the pivot on the content's own
        // top edge. An anchored y of 0 therefore means the tops are level, and y = 400 - 200 = 200
        // means the bottoms are.
        content->set_anchorMin(Vector2(0.5f, 1.0f));
        content->set_anchorMax(Vector2(0.5f, 1.0f));
        content->set_pivot(Vector2(0.5f, 1.0f));
        content->set_anchoredPosition(Vector2(0, 0));
        scroll = Add<ScrollRect>(view);
        scroll->set_content(content);
    }
    // How far the content has moved up from the top: 0 to 200 is the scroll range, and a negative
    // value means it was pulled down past the top edge.
    float Top() { return content->get_anchoredPosition().y; }
    // Plays a whole gesture with one pointer event, whose position changes between start and move.
    // No LateUpdate runs inside, so a caller sees where the drag left the content before spring or
    // inertia act on it.
    void Drag(Vector2 from, Vector2 to)
    {
        PointerEventInfo* pointer = Pointer(from);
        scroll->OnDragPrepare(pointer);
        scroll->OnDragStart(pointer);
        pointer->set_pointerPosition(to);
        scroll->OnDragMove(pointer);
        scroll->OnDragEnd(pointer);
    }

    OrvaneEngine::RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectControl, TheNormalizedPositionRunsFromBottomToTop)
{
    EXPECT_FLOAT_EQ(scroll->get_verticalFraction(), 1.0f);
    scroll->set_verticalFraction(0.0f);
    // The hidden height is 200, so the offset is (1 - fraction) * 200: fraction 0 gives 200, and
    // 0.5 further down gives 100.
    EXPECT_FLOAT_EQ(Top(), 200.0f);
    EXPECT_FLOAT_EQ(scroll->get_verticalFraction(), 0.0f);
    EXPECT_FLOAT_EQ(scroll->get_horizontalFraction(), 0.0f) << "as wide as the view";

    // A move of 0.01 or less is no move, and keeps the speed.
    scroll->set_speed(Vector2(0, 50));
    // This asks for a shift of 0.00004 * 200 = 0.008 units, under the 0.01 limit. The 100 unit
    // move below is over it and so clears the speed on that axis.
    scroll->set_verticalFraction(0.00004f);
    EXPECT_FLOAT_EQ(Top(), 200.0f);
    EXPECT_EQ(scroll->get_speed().y, 50.0f);
    scroll->set_verticalFraction(0.5f);
    EXPECT_FLOAT_EQ(Top(), 100.0f);
    EXPECT_EQ(scroll->get_speed().y, 0.0f);
}

TEST_F(ScrollRectControl, PullingPastTheEdgeFollowsTheMovementType)
{
    // The expected offset after the pull. For Elastic, 100 * 0.55 / 200 + 1 = 1.275 and 200 * (1 -
    // 1 / 1.275) = 43.137, so the content follows by about 43 of the 100 units.
    struct Case {
        MovementType type;
        float top;
    };
    // 100 down from the top edge of the 200 view.
    const Case cases[] = {{MovementType::Unrestricted, -100.0f},
                          {MovementType::Elastic, -200.0f * (1.0f - 1.0f / (100.0f * 0.55f / 200.0f + 1.0f))},
                          {MovementType::Clamped, 0.0f}};
    for (const Case& c : cases)
    {
        // The previous case leaves the content displaced, and a drag moves it relative to where it
        // starts.
        content->set_anchoredPosition(Vector2(0, 0));
        scroll->set_edgeBehaviour(c.type);
        Drag(Vector2(0, 0), Vector2(0, -100));
        EXPECT_NEAR(Top(), c.top, 1e-3f) << static_cast<int>(c.type);
    }
    // The same figure as the elastic case. The sign of the overshoot is kept, and by the formula
    // the result stays below the view size however far the pull goes.
    EXPECT_NEAR(ScrollRect::RubberBand(100.0f, 200.0f), 43.1372f, 1e-3f);
    EXPECT_NEAR(ScrollRect::RubberBand(-100.0f, 200.0f), -43.1372f, 1e-3f);

    // Within the range elastic content simply follows.
    scroll->set_edgeBehaviour(MovementType::Elastic);
    content->set_anchoredPosition(Vector2(0, 0));
    // 150 lies inside the 0 to 200 range, so no resistance is applied and the content moves the
    // full distance.
    Drag(Vector2(0, 0), Vector2(0, 150));
    EXPECT_NEAR(Top(), 150.0f, 1e-3f);
}

TEST_F(ScrollRectControl, InertiaDecaysAndStopsBelowOneUnitASecond)
{
    // With no edge limits, neither clamping nor the spring can add to the numbers below.
    scroll->set_edgeBehaviour(MovementType::Unrestricted);
    scroll->set_speed(Vector2(0, 1000));
    // One second leaves 0.135 of the speed. The decay comes before the move: the content travels
    // 135 * 1 s, where moving first would have given 1000.
    Frame(1.0);
    scroll->LateUpdate();
    EXPECT_NEAR(scroll->get_speed().y, 135.0f, 1e-2f);
    EXPECT_NEAR(Top(), 135.0f, 1e-2f);

    // After 0.1 s the speed would be 1.2 * 0.135^0.1, about 0.98. That is below 1, so it is cut to
    // exactly zero, hence the exact comparison.
    scroll->set_speed(Vector2(0, 1.2f));
    Frame(0.1);
    scroll->LateUpdate();
    EXPECT_EQ(scroll->get_speed().y, 0.0f);

    scroll->set_keepsMomentum(false);
    scroll->set_speed(Vector2(0, 500));
    scroll->LateUpdate();
    EXPECT_EQ(scroll->get_speed().y, 0.0f) << "without inertia the content stops at once";
}

TEST_F(ScrollRectControl, ADragFrameWithoutTimeMeasuresNoSpeed)
{
    PointerEventInfo* pointer = Pointer(Vector2(0, 0));
    // The drag is not ended in this test, so LateUpdate measures the speed from the content's
    // movement instead of letting it decay.
    scroll->OnDragStart(pointer);
    pointer->set_pointerPosition(Vector2(0, 50));
    scroll->OnDragMove(pointer);
    scroll->LateUpdate();  // no frame has taken time yet
    EXPECT_EQ(scroll->get_speed().y, 0.0f);
    // Only the 50 units moved since the last LateUpdate count. Had the first 50 been carried over,
    // the measure would be 100 / 0.05 = 2000 and the result 1000 instead of 500.
    Frame(0.05);
    pointer->set_pointerPosition(Vector2(0, 100));
    scroll->OnDragMove(pointer);
    scroll->LateUpdate();
    // 50 units in 0.05 s measure 1000 a second, taken in by half.
    EXPECT_NEAR(scroll->get_speed().y, 500.0f, 1e-2f);
}

TEST_F(ScrollRectControl, ElasticContentSpringsBackAfterARelease)
{
    // No edge behaviour is set here, so the test relies on elastic being the default. The later
    // check that the pull exceeded 40 proves there was something to spring back from.
    Drag(Vector2(0, 0), Vector2(0, -100));
    const float pulled = Top();
    // Sixty frames make one second of spring. The assert ends the test at the first frame that
    // yields an infinite or NaN position.
    for (int i = 0; i < 60; ++i)
    {
        Frame(1.0 / 60.0);
        scroll->LateUpdate();
        ASSERT_TRUE(std::isfinite(Top()));
    }
    EXPECT_LT(pulled, -40.0f);
    EXPECT_NEAR(Top(), 0.0f, 0.5f);
}

TEST_F(ScrollRectControl, ASingleAxisTakesEitherWheelAxis)
{
    scroll->set_allowVertical(false);
    PointerEventInfo* wheel = Pointer(Vector2(0, 0));
    // With vertical scrolling off, the wheel's y drives x. Wheel y is negated on the way, so 5
    // becomes -5.
    wheel->set_scrollAmount(Vector2(0, 5));
    scroll->OnScroll(wheel);
    EXPECT_FLOAT_EQ(content->get_anchoredPosition().x, -5.0f);
    EXPECT_FLOAT_EQ(Top(), 0.0f);

    scroll->set_allowVertical(true);
    scroll->set_allowHorizontal(false);
    // The component with the larger magnitude wins, -30 over 2, and a value taken from wheel x
    // keeps its sign.
    wheel->set_scrollAmount(Vector2(-30, 2));
    scroll->OnScroll(wheel);
    EXPECT_FLOAT_EQ(Top(), -30.0f);
}

TEST_F(ScrollRectControl, TheScrollbarAndTheContentFollowEachOtherWithoutALoop)
{
    auto* bar = Add<Scrollbar>(Rect("bar", nullptr, Vector2f(20, 200)));
    // In this direction value 1 is the top of the bar, which matches a vertical fraction of 1 at
    // the top of the content.
    bar->set_valueDirection(ValueDirection::BottomToTop);
    scroll->set_verticalBar(bar);
    bar->get_valueChanged()->AddListener(OrvaneEngine::EventAction<float>::New(&NoteBar));
    scroll->get_valueChanged()->AddListener(OrvaneEngine::EventAction<Vector2>::New(&NoteScroll));
    Frame(0.1);
    // The bar is brought in step here: the view shows 200 of 400 units, so the handle size is 0.5,
    // and the content is at its top, so the value is 1.
    scroll->LateUpdate();
    EXPECT_FLOAT_EQ(bar->get_handleSize(), 0.5f);
    EXPECT_FLOAT_EQ(bar->get_value(), 1.0f);

    // Keeps events from attaching the bar and from the first sync out of the counts below.
    BarEvents() = 0;
    ScrollEvents() = 0;
    bar->set_value(0.0f);
    EXPECT_FLOAT_EQ(Top(), 200.0f) << "the bar moves the content";
    // Two further frames give an echo between bar and content the chance to show up as a second
    // event.
    Frame(0.1);
    scroll->LateUpdate();
    Frame(0.1);
    scroll->LateUpdate();
    EXPECT_EQ(BarEvents(), 1) << "the content's move sets an equal value: no event";
    EXPECT_EQ(ScrollEvents(), 1);

    scroll->set_verticalBar(nullptr);
    // Puts the content at fraction 0.5, so a bar that was still attached would leave 0.
    content->set_anchoredPosition(Vector2(0, 100));
    Frame(0.1);
    scroll->LateUpdate();
    EXPECT_FLOAT_EQ(bar->get_value(), 0.0f) << "a bar let go of is no longer moved";
}

TEST_F(ScrollRectControl, WithoutContentNothingMoves)
{
    // Only the link is dropped. The fixture still holds the content rect, so Top can show that
    // none of the calls below touched it.
    scroll->set_content(nullptr);
    EXPECT_FALSE(scroll->IsLive());
    PointerEventInfo* wheel = Pointer(Vector2(0, 0));
    wheel->set_scrollAmount(Vector2(0, 5));
    scroll->OnScroll(wheel);
    scroll->OnDragStart(wheel);
    scroll->OnDragMove(wheel);
    scroll->LateUpdate();
    scroll->set_verticalFraction(0.5f);
    EXPECT_FLOAT_EQ(Top(), 0.0f);
}

}  // namespace ScrollRectTests
