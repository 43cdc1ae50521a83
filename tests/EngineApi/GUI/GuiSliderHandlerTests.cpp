// orvane-test: engine-api
// Slider and scroll-bar thumbs: pressing, dragging, releasing and the paging
// of a held scroll-bar track.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "EngineApi/GUI/GuiPassTestSupport.h"
#include "Platform/System/MonotonicClock.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/GUIUtility.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"
#include "Scripts/EngineApi/GuiSliderHandler.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Event;
using OrvaneEngine::GUI;
using OrvaneEngine::GuiSliderHandler;
using OrvaneEngine::GUIUtility;
using OrvaneEngine::Rect;
using OrvaneEngine::Vector2;
using ScriptStyle = OrvaneEngine::GUIStyle;

double s_Now = 0.0;
double Now() { return s_Now; }

constexpr int32_t kId = 41;
// A 110-pixel track at (20, 5) without padding.
const Rect kTrack(20, 5, 110, 20);

class GuiSliderDrag : public GuiPassTest {
protected:
    void SetUp() override
    {
        GuiPassTest::SetUp();
        s_Now = 100.0;
        SetMonotonicClockSource(&Now);
        m_Track = ScriptStyle::New(ScriptStyle::get_none());
        m_Thumb = ThumbOfWidth(10);
    }
    void TearDown() override
    {
        SetMonotonicClockSource(nullptr);
        GuiPassTest::TearDown();
    }

    // A thumb as wide as its padding.
    static ScriptStyle* ThumbOfWidth(int32_t width)
    {
        ScriptStyle* thumb = ScriptStyle::New(ScriptStyle::get_none());
        thumb->get_padding()->set_left(width / 2);
        thumb->get_padding()->set_right(width - width / 2);
        return thumb;
    }

    // Makes an event of the type at the point on the track (x from the
    // track's left edge) current, and gives it.
    Event* At(int64_t type, float offset) { return Current(type, Vector2(kTrack.x + offset, kTrack.y + 10)); }

    // Drags to each pointer offset in turn from the value, expecting each value.
    struct DragStep {
        float offset;
        float value;
    };
    void ExpectDrags(float value, float start, float end, std::initializer_list<DragStep> steps)
    {
        for (const DragStep& step : steps) {
            At(GUIInputEvent::kMouseDrag, step.offset);
            value = Run(value, 0, start, end);
            EXPECT_FLOAT_EQ(value, step.value) << step.offset;
        }
    }

    float Run(float value, float size, float start, float end)
    {
        return GuiSliderHandler(kTrack, value, size, start, end, m_Track, m_Thumb, true, kId).Handle();
    }

    ScriptStyle* m_Track = nullptr;
    ScriptStyle* m_Thumb = nullptr;
};

TEST_F(GuiSliderDrag, APressOffTheThumbCentresItUnderThePointerAndDragsFromThere)
{
    Event* press = At(GUIInputEvent::kMouseDown, 55);
    EXPECT_FLOAT_EQ(Run(0, 0, 0, 100), 50);
    EXPECT_EQ(GUIUtility::get_hotControl(), kId);
    EXPECT_EQ(press->get_rawType(), GUIInputEvent::kUsed);
    EXPECT_NE(GetGUIState().changed, 0);

    // One pixel is one unit: the drag follows the pointer from the press.
    ExpectDrags(50, 0, 100, {{75, 70}, {400, 100}, {-50, 0}});

    Event* release = At(GUIInputEvent::kMouseUp, 10);
    EXPECT_FLOAT_EQ(Run(0, 0, 0, 100), 0);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    EXPECT_EQ(release->get_rawType(), GUIInputEvent::kUsed);
    // No longer hot: drags leave the value.
    At(GUIInputEvent::kMouseDrag, 90);
    EXPECT_FLOAT_EQ(Run(0, 0, 0, 100), 0);
}

TEST_F(GuiSliderDrag, APressOnTheThumbKeepsTheValueAndDragsByTheMovement)
{
    // The thumb of 10 at value 30 spans 30..40, grabbed within 29..41.
    At(GUIInputEvent::kMouseDown, 40.5f);
    EXPECT_FLOAT_EQ(Run(30, 0, 0, 100), 30);
    EXPECT_EQ(GUIUtility::get_hotControl(), kId);
    EXPECT_EQ(GetGUIState().changed, 0);
    ExpectDrags(30, 0, 100, {{45.5f, 35}});
}

TEST_F(GuiSliderDrag, AReversedSliderClampsIntoItsRangeAndFallsAsThePointerGoesRight)
{
    At(GUIInputEvent::kMouseDown, 55);
    EXPECT_FLOAT_EQ(Run(0, 0, 100, 0), 50);
    ExpectDrags(50, 100, 0, {{65, 40}, {500, 0}, {-500, 100}});
    // The thumb spans the height; it sits at the right for 0.
    GuiSliderHandler reversed(kTrack, 0, 0, 100, 0, m_Track, m_Thumb, true, kId);
    const Rect thumb = reversed.ThumbRect();
    EXPECT_FLOAT_EQ(thumb.x, kTrack.x + 100);
    EXPECT_FLOAT_EQ(thumb.width, 10);
    EXPECT_FLOAT_EQ(thumb.height, kTrack.height);
}

TEST_F(GuiSliderDrag, PressesThatDoNotCountLeaveTheEventAlone)
{
    struct PressCase {
        const char* name;
        float offset;
        float start;
        float end;
    } const cases[] = {
        {"an empty slider", 55, 40, 40},
        {"outside the track, on its right edge", 110, 0, 100},
        {"outside the track, left of it", -1, 0, 100},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Event* press = At(GUIInputEvent::kMouseDown, c.offset);
        EXPECT_FLOAT_EQ(Run(40, 0, c.start, c.end), 40);
        EXPECT_EQ(GUIUtility::get_hotControl(), 0);
        EXPECT_EQ(press->get_rawType(), GUIInputEvent::kMouseDown);
    }
}

TEST_F(GuiSliderDrag, AnEmptySliderDrawsItsThumbAtTheStart)
{
    GuiSliderHandler empty(kTrack, 40, 0, 40, 40, m_Track, m_Thumb, true, kId);
    const Rect thumb = empty.ThumbRect();
    EXPECT_FLOAT_EQ(thumb.x, kTrack.x);
    EXPECT_FLOAT_EQ(thumb.width, 10);
    At(GUIInputEvent::kRepaint, 55);
    EXPECT_FLOAT_EQ(empty.Handle(), 40);
}

TEST_F(GuiSliderDrag, AReleaseWithoutAPressKeepsTheValueAndTheEvent)
{
    GetGUIControlState().hotControl = kId + 1;
    Event* release = At(GUIInputEvent::kMouseUp, 55);
    EXPECT_FLOAT_EQ(Run(42, 0, 0, 100), 42);
    EXPECT_EQ(release->get_rawType(), GUIInputEvent::kMouseUp);
    EXPECT_EQ(GUIUtility::get_hotControl(), kId + 1);
}

TEST_F(GuiSliderDrag, AHeldScrollBarTrackPagesAtOnceAfter250msThenEvery30msUntilTheThumbIsThere)
{
    // Size 10 on 0..100 with a 10-pixel thumb: 1 pixel a unit, a thumb of 20.
    At(GUIInputEvent::kMouseDown, 80);
    float value = Run(0, 10, 0, 100);
    EXPECT_FLOAT_EQ(value, 9);
    EXPECT_EQ(GUIUtility::get_hotControl(), kId);
    EXPECT_EQ(GUI::s_ScrollStepSide, 1);

    // The slider adds exactly 250 ms to the press and 30 ms to each repeat.
    double due = 100.0 + 0.25;
    for (float expected : {18.0f, 27.0f, 36.0f, 45.0f, 54.0f, 63.0f}) {
        SCOPED_TRACE(expected);
        s_Now = due - 0.001;
        At(GUIInputEvent::kRepaint, 80);
        EXPECT_FLOAT_EQ(Run(value, 10, 0, 100), value);
        s_Now = due;
        value = Run(value, 10, 0, 100);
        EXPECT_FLOAT_EQ(value, expected);
        due = s_Now + 0.03;
    }
    // The thumb (63..83) has reached the pointer: paging stops and lets go.
    s_Now = due;
    At(GUIInputEvent::kRepaint, 80);
    EXPECT_FLOAT_EQ(Run(value, 10, 0, 100), 63);
    EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    s_Now += 1.0;
    EXPECT_FLOAT_EQ(Run(value, 10, 0, 100), 63);
}

TEST_F(GuiSliderDrag, AScrollBarPressBeforeTheThumbPagesBackAndAFixedWidthSizesTheThumb)
{
    // A fixed width wins over the padding.
    static_cast<::GUIStyle*>(m_Thumb->m_Ptr)->fixedWidth = 30;
    m_Thumb->get_padding()->set_left(40);
    // (110 - 30) / 100 units: 0.8 pixels a unit; the thumb at 50 spans 40..86.
    At(GUIInputEvent::kMouseDown, 20);
    EXPECT_FLOAT_EQ(Run(50, 20, 0, 100), 32);
    EXPECT_EQ(GUI::s_ScrollStepSide, -1);
    // Past the highest value (100 - 20): clamped. The thumb spans 60..106.
    At(GUIInputEvent::kMouseDown, 108);
    EXPECT_FLOAT_EQ(Run(75, 20, 0, 100), 80);
}

TEST_F(GuiSliderDrag, TheGUISliderNeedsGUICodeAndTakesTheSkinsStyles)
{
    At(GUIInputEvent::kMouseDown, 55);
    const float value = GUI::DrawHorizontalSlider(kTrack, 0, 0, 100, m_Track, m_Thumb);
    EXPECT_FLOAT_EQ(value, 50);
    EXPECT_NE(GUIUtility::get_hotControl(), 0);

    GetGUIState().EndGUICall();
    const std::string raised =
        RaisedBy([this] { GUI::RunSlider(kTrack, 0, 0, 0, 100, m_Track, m_Thumb, true, kId); });
    EXPECT_NE(raised.find("ArgumentException"), std::string::npos) << raised;
    const std::string drawn = RaisedBy([this] { GUI::DrawHorizontalSlider(kTrack, 0, 0, 100, m_Track, m_Thumb); });
    EXPECT_NE(drawn.find("ArgumentException"), std::string::npos) << drawn;
    GetGUIState().StartGUICall(m_Owner);
}

}  // namespace
