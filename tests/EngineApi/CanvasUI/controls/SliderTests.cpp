// orvane-test: engine-api
// The slider: its value in range, the fill and handle anchors, pressing and
// dragging on the track.
#include <gtest/gtest.h>

#include <vector>

#include "Scripts/EngineApi/CanvasUI/controls/Slider.h"
#include "Scripts/EngineApi/CanvasUI/events/MoveEventInfo.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/EventAction.h"
#include "EngineApi/CanvasUI/controls/ControlsTestSupport.h"

namespace SliderTests {

using namespace OrvaneEngine::CanvasUI;
using OrvaneEngine::Vector2;

// The list is a function-local static, made on first use and kept between tests, so SetUp has to
// empty it.
std::vector<float>& Fired()
{
    static std::vector<float> fired;
    return fired;
}
// The listener is a plain function with nothing captured, so it can reach its record only through
// the static list.
void Note(float value) { Fired().push_back(value); }

// Each test gets a slider over a track 200 wide, with the fill and the handle under areas of their
// own. The slider places both through their anchors, which the tests read back as fractions of the
// area.
class SliderControl : public ControlScene {
protected:
    void SetUp() override
    {
        ControlScene::SetUp();
        Fired().clear();
        OrvaneEngine::RectTransform* fillArea = Rect("fill area", nullptr, Vector2f(200, 20));
        fill = Rect("fill", fillArea, Vector2f(0, 0));
        handleArea = Rect("handle area", nullptr, Vector2f(200, 20));
        handle = Rect("handle", handleArea, Vector2f(20, 0));
        slider = Add<Slider>(Rect("slider", nullptr, Vector2f(200, 20)));
        slider->set_fill(fill);
        slider->set_handle(handle);
        // The listener goes on last, so a change raised while the fill and handle are being set
        // would not be recorded.
        slider->get_valueChanged()->AddListener(OrvaneEngine::EventAction<float>::New(&Note));
    }

    OrvaneEngine::RectTransform* fill = nullptr;
    OrvaneEngine::RectTransform* handleArea = nullptr;
    OrvaneEngine::RectTransform* handle = nullptr;
    Slider* slider = nullptr;
};

TEST_F(SliderControl, WholeNumbersRoundHalvesToEvenAndClamp)
{
    slider->set_highest(10.0f);
    slider->set_integerOnly(true);
    // Both ties go to the even neighbour, 3.5 up to 4 and 2.5 down to 2; rounding halves up would
    // give 3 for the second. Then 12 and -3 are cut to the ends of the range, 10 and 0.
    const float cases[][2] = {{3.5f, 4.0f}, {2.5f, 2.0f}, {12.0f, 10.0f}, {-3.0f, 0.0f}, {6.4f, 6.0f}};
    for (const auto& c : cases)
    {
        slider->set_value(c[0]);
        EXPECT_EQ(slider->get_value(), c[1]) << c[0];
    }
    EXPECT_EQ(slider->get_moveStep(), 1.0f);
    // The last case left the value at 6. With the list emptied here, what remains is the single
    // change from 6 to 5 caused by the new maximum.
    Fired().clear();
    slider->set_highest(5.0f);
    EXPECT_EQ(slider->get_value(), 5.0f) << "a lower maximum clamps the value";
    EXPECT_EQ(Fired(), std::vector<float>{5.0f});
}

TEST_F(SliderControl, FillAndHandleFollowTheFraction)
{
    // Right to left mirrors the fraction: 0.25 puts the handle at 1 - 0.25 = 0.75, and the fill
    // covers 0.75 to 1.
    slider->set_valueDirection(ValueDirection::RightToLeft);
    slider->set_value(0.25f);
    EXPECT_FLOAT_EQ(handle->get_anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(handle->get_anchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->get_anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->get_anchorMax().x, 1.0f);

    // The value is still 0.25, so changing the direction alone has to lay out the fill again, now
    // along y.
    slider->set_valueDirection(ValueDirection::BottomToTop);
    EXPECT_FLOAT_EQ(fill->get_anchorMax().y, 0.25f);
    EXPECT_FLOAT_EQ(fill->get_anchorMax().x, 1.0f);

    // With both ends at 1 the fraction would be 0 / 0, which in floats is NaN and equals nothing;
    // the slider has to give 0 instead.
    slider->set_lowest(1.0f);
    slider->set_highest(1.0f);
    EXPECT_EQ(slider->get_fraction(), 0.0f) << "an empty range";
    EXPECT_EQ(fill->get_anchorMax().y, 0.0f) << "and an empty fill";
}

TEST_F(SliderControl, AFilledImageShowsTheValueThroughItsFillAmount)
{
    auto* picture = Add<Image>(fill);
    picture->set_drawMode(ImageDrawMode::Filled);
    // SetUp handed over this rect before it had an image. Going through null makes the second call
    // a real change of fill, made once the image is there and set to Filled.
    slider->set_fill(nullptr);
    slider->set_fill(fill);
    slider->set_value(0.4f);
    EXPECT_FLOAT_EQ(picture->get_fillFraction(), 0.4f);
    // The anchors keep the full width. Were they moved as well, the maximum would be 0.4 and the
    // value would be shown twice over.
    EXPECT_EQ(fill->get_anchorMin().x, 0.0f);
    EXPECT_EQ(fill->get_anchorMax().x, 1.0f);
}

TEST_F(SliderControl, PressingTheTrackJumpsPressingTheHandleKeepsTheValue)
{
    slider->set_value(0.0f);  // the handle is 20 wide around x -100
    // The track runs from -100 to 100, so a press at 50 gives (50 + 100) / 200 = 0.75 and brings
    // the handle's centre to 50.
    PointerEventInfo* pointer = Pointer(Vector2(50, 0), slider->get_gameObject());
    slider->OnPointerPress(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);

    // On the handle, 5 right of its centre: the value stays, and a drag
    // keeps that offset.
    pointer->set_pointerPosition(Vector2(55, 0));
    slider->OnPointerPress(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.75f);
    // The offset of 5 is taken off the pointer's 5, so the centre lands on 0 and the value is 100
    // / 200 = 0.5. Without the offset it would be 0.525.
    pointer->set_pointerPosition(Vector2(5, 0));
    slider->OnDragMove(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);

    // The position is the far left of the track, where a press that counted would bring the value
    // to 0.
    pointer->set_sourceButton(PointerButton::Right);
    pointer->set_pointerPosition(Vector2(-100, 0));
    slider->OnPointerPress(pointer);
    slider->OnDragMove(pointer);
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f) << "only the left button";
}

TEST_F(SliderControl, MovesAlongTheAxisStepATenthOfTheRange)
{
    // A tenth of 0 to 20 is 2, so one move to the right takes 10 to 12.
    slider->set_highest(20.0f);
    slider->set_value(10.0f);
    MoveEventInfo* move = MoveEventInfo::New(events);
    move->set_direction(NavigationDirection::Right);
    slider->OnNavigate(move);
    EXPECT_FLOAT_EQ(slider->get_value(), 12.0f);
    move->set_direction(NavigationDirection::Up);
    slider->OnNavigate(move);
    EXPECT_FLOAT_EQ(slider->get_value(), 12.0f) << "across the axis the value stays";
}

}  // namespace SliderTests
