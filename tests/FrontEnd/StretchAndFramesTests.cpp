// orvane-test: game-scripts
// Menu art that fits the screen and flips frames: the anchored stretch by
// style (halves to even, the keep-ratio styles), its anchors kept, run-once
// and the screen resize, a playing animation, bad sizes; the texture frames
// forward and backward, looping or not, one frame, intervals of 0 and of no
// number, and the sorted frame names.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/MonotonicClock.h"
#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/FrontEnd/AnchoredStretch.h"
#include "Scripts/FrontEnd/TextureFrameAnimation.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkTexture.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkAnimationScene.h"

namespace StretchAndFramesTests {

namespace OE = OrvaneEngine;
using FrontEnd::AnchoredStretch;
using FrontEnd::StretchStyle;
using FrontEnd::TextureFrameAnimation;
using Pelk::PelkWidget;
using RaceTests::Add;
using RaceTests::NewObject;

// Checks two menu components by their visible results: the size AnchoredStretch gives a widget
// from its container, and the texture TextureFrameAnimation puts on its widget. The stretch tests
// share a panel with a 100 x 100 container; the frame tests replace the global monotonic clock
// with a number they move themselves, so the elapsed time is exact. Components are driven either
// by direct calls, where an error reaches the caller, or by Frame(), where it ends up in the
// console.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A panel holding a 100 x 100 container widget and the stretched widgets.
class Stretch : public PelkAnimationScene::AnimationScene {
protected:
    void SetUp() override
    {
        AnimationScene::SetUp();
        frame = Root("Frame");
        Add<Pelk::UIPanel>(frame);
        container = Add<PelkWidget>(NewObject("Container", frame));
        container->SetSize(100, 100);
    }
    // Attaches and configures the component without starting it, so the caller can still set the
    // sizes that Start will use.
    AnchoredStretch* NewStretch(OE::GameObject* go, StretchStyle style)
    {
        auto* stretch = go->AddComponent<AnchoredStretch>();
        stretch->container = container->get_gameObject();
        stretch->style = style;
        return stretch;
    }
    // The sizes are set before Start, which stretches at once. The widget begins at 10 x 10, so a
    // side that a style leaves alone still reads 10.
    PelkWidget* Stretched(StretchStyle style, OE::Vector2 relative, OE::Vector2 initial = {1.0f, 1.0f})
    {
        auto* widget = Add<PelkWidget>(NewObject("Stretched", frame));
        widget->SetSize(10, 10);
        AnchoredStretch* stretch = NewStretch(widget->get_gameObject(), style);
        stretch->relativeSize = relative;
        stretch->initialSize = initial;
        stretch->Start();
        return widget;
    }

    OE::GameObject* frame = nullptr;
    PelkWidget* container = nullptr;
};

TEST_F(Stretch, EachStyleSizesTheWidgetWithHalvesToEven)
{
    struct Row {
        const char* name;
        StretchStyle style;
        OE::Vector2 relative, initial;
        int32_t width, height;
    };
    // Relative sizes are fractions of the container: 1.005 gives 100.5, which goes to the even
    // 100, and 1.015 gives 101.5, which goes to 102. FromHeight takes both sides from the height,
    // so 2 gives a width of 200. Cover grows the initial ratio until both sides reach 100, so 1 x
    // 4 becomes 100 x 400; fit keeps both within 100, so 2 x 1 becomes 100 x 50.
    const Row rows[] = {
        {"100.5 rounds down", StretchStyle::WidthOnly, {1.005f, 1}, {1, 1}, 100, 10},
        {"101.5 rounds up", StretchStyle::WidthOnly, {1.015f, 1}, {1, 1}, 102, 10},
        {"height only", StretchStyle::HeightOnly, {1, 0.25f}, {1, 1}, 10, 25},
        {"both", StretchStyle::WidthAndHeight, {0.5f, 0.3f}, {1, 1}, 50, 30},
        {"from the height", StretchStyle::FromHeight, {2, 0.5f}, {1, 1}, 200, 50},
        {"cover 2 x 1", StretchStyle::CoverKeepRatio, {1, 1}, {2, 1}, 200, 100},
        {"fit 2 x 1", StretchStyle::FitKeepRatio, {1, 1}, {2, 1}, 100, 50},
        {"cover 1 x 4", StretchStyle::CoverKeepRatio, {1, 1}, {1, 4}, 100, 400},
        {"off", StretchStyle::Off, {3, 3}, {1, 1}, 10, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PelkWidget* widget = Stretched(row.style, row.relative, row.initial);
        EXPECT_EQ(widget->get_width(), row.width);
        EXPECT_EQ(widget->get_height(), row.height);
        // The result must be in the widget's width and height; a change of scale would distort the
        // size a second time.
        RaceTests::ExpectNear(widget->get_transform()->get_localScale(), {1, 1, 1});
    }
}

TEST_F(Stretch, TheAnchorOffsetsAreTheSameAfterAStretch)
{
    auto* widget = Add<PelkWidget>(NewObject("Anchored", frame));
    widget->SetSize(10, 10);
    // A factor of 0 ties the left and bottom sides to the same edges of the container, 7 and -3
    // units away. The right side is left without a target.
    widget->leftSide->Set(container->get_transform(), 0.0f, 7.0f);
    widget->bottomSide->Set(container->get_transform(), 0.0f, -3.0f);
    widget->ResolveAndRefreshAnchors();
    AnchoredStretch* stretch = NewStretch(widget->get_gameObject(), StretchStyle::WidthAndHeight);
    stretch->relativeSize = {0.5f, 0.4f};
    stretch->Start();
    EXPECT_EQ(widget->get_width(), 50);
    EXPECT_EQ(widget->get_height(), 40);
    EXPECT_EQ(widget->leftSide->target, container->get_transform());
    // The size went from 10 x 10 to 50 x 40, yet the offsets must not be recomputed from the new
    // edges.
    EXPECT_EQ(widget->leftSide->offset, 7);
    EXPECT_EQ(widget->bottomSide->offset, -3);
    // A side that was free before the stretch must not come back anchored.
    EXPECT_EQ(widget->rightSide->target, nullptr);
}

TEST_F(Stretch, RunOnlyOnceSwitchesOffYetFollowsAScreenResize)
{
    PelkWidget* widget = Stretched(StretchStyle::WidthAndHeight, {1, 1});
    auto* stretch = widget->get_gameObject()->GetComponent<AnchoredStretch>();
    EXPECT_TRUE(stretch->started);
    // Running once is the default, as nothing here sets it, so the stretch made by Start switches
    // the component off.
    EXPECT_FALSE(stretch->get_enabled());
    container->SetSize(60, 80);
    Frame();
    // The container has shrunk to 60 x 80, but a switched-off component does not follow it on an
    // ordinary frame.
    EXPECT_EQ(widget->get_width(), 100);
    // The resize event still reaches the component while it is disabled, so the widget takes the
    // container's new size.
    Pelk::UICamera::onScreenSizeChanged->Invoke();
    EXPECT_EQ(widget->get_width(), 60);
    EXPECT_EQ(widget->get_height(), 80);

    // Without run-only-once it stretches every frame.
    stretch->runOnlyOnce = false;
    // The first stretch left the component off, and clearing runOnlyOnce does not turn it back on.
    stretch->set_enabled(true);
    container->SetSize(30, 20);
    Frame();
    EXPECT_EQ(widget->get_width(), 30);
    EXPECT_TRUE(stretch->get_enabled());
}

TEST_F(Stretch, APlayingAnimationPostponesTheStretch)
{
    OE::Animation* animation = NewAnimation("Animated", frame);
    auto* widget = Add<PelkWidget>(animation->get_gameObject());
    widget->SetSize(10, 10);
    AnchoredStretch* stretch = NewStretch(widget->get_gameObject(), StretchStyle::WidthAndHeight);
    // Without a playing animation, the unchanged width below would say nothing about postponing.
    ASSERT_TRUE(animation->Play());
    stretch->Start();
    EXPECT_EQ(widget->get_width(), 10);
    // Staying enabled matters: run-once must not count a postponed stretch as done, or the widget
    // would keep its old size.
    EXPECT_TRUE(stretch->get_enabled());
    // Stops the clips on the engine object behind the script component, so that the next Stretch
    // finds nothing playing.
    static_cast<::Animation*>(animation->nativeObject)->StopAll();
    stretch->Stretch();
    EXPECT_EQ(widget->get_width(), 100);
}

TEST_F(Stretch, WithoutWidgetOrWithSizesOfNoNumberItStopsWithOneError)
{
    OE::GameObject* plain = NewObject("Plain", frame);
    AnchoredStretch* bare = NewStretch(plain, StretchStyle::WidthAndHeight);
    // Run-once would switch the component off by itself. With it cleared, a single message after
    // two frames shows that the error did so.
    bare->runOnlyOnce = false;
    {
        ConsoleCapture console;
        Frame();
        Frame();
        EXPECT_EQ(console.Count("Plain (AnchoredStretch): needs a widget on its object"), 1u) << console.Text();
    }
    EXPECT_FALSE(bare->get_enabled());

    // A size of 0 x 0 has no ratio to keep, and a NaN side carries through to the result, so
    // neither yields a finite size.
    for (OE::Vector2 initial : {OE::Vector2(0.0f, 0.0f), OE::Vector2(kNaN, 1.0f)}) {
        auto* widget = Add<PelkWidget>(NewObject("Odd", frame));
        widget->SetSize(10, 10);
        AnchoredStretch* stretch = NewStretch(widget->get_gameObject(), StretchStyle::CoverKeepRatio);
        stretch->initialSize = initial;
        EXPECT_EQ(RaisedBy([&] { stretch->Stretch(); }),
                  "System.ArgumentException:Odd (AnchoredStretch): The stretched size is not a finite number");
        EXPECT_FALSE(stretch->get_enabled());
        // A failed stretch must leave the widget as it was, with neither the size nor the scale
        // partly changed.
        EXPECT_EQ(widget->get_width(), 10);
        RaceTests::ExpectNear(widget->get_transform()->get_localScale(), {1, 1, 1});
    }
}

// The real-time clock the frames read, moved by the tests, in seconds.
double& ClockNow()
{
    // Kept in a function static because the clock source is a plain function, which cannot hold a
    // reference to the fixture.
    static double now = 0.0;
    return now;
}
double ReadClock() { return ClockNow(); }

// Counts the end callbacks.
int& Finished()
{
    static int finished = 0;
    return finished;
}
void OnFinished() { ++Finished(); }

class Frames : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        // The clock and the callback count are statics that outlive a test, so both start again
        // from 0.
        ClockNow() = 0.0;
        Finished() = 0;
        // Installed before the scene is set up, so that its time begins on the test clock and the
        // first step is not a jump from real time.
        SetMonotonicClockSource(&ReadClock);
        DeviceScene::SetUp();
        // Past the first frames, which leave the real-time step at 0.
        for (int i = 0; i < 3; ++i)
            time->AdvanceFrame();
    }
    void TearDown() override
    {
        DeviceScene::TearDown();
        // The clock source is global, so it is taken back once the scene that reads it is gone;
        // otherwise later tests would run on a clock that stands still.
        SetMonotonicClockSource(nullptr);
    }
    TextureFrameAnimation* NewFrames(int count, float interval, bool loop)
    {
        OE::GameObject* go = Root("Flip");
        // The texture widget goes on the object before the animation, which picks it up as its
        // target.
        target = Add<Pelk::PelkTexture>(go);
        auto* animation = go->AddComponent<TextureFrameAnimation>();
        animation->frames = Array<OE::Texture*>::New(count);
        for (int i = 0; i < count; ++i) {
            OE::Texture2D* texture = OE::Texture2D::New(2, 2);
            texture->set_name(RaceTests::Text(("frame" + std::to_string(i)).c_str()));
            (*animation->frames)[static_cast<uintptr_t>(i)] = texture;
        }
        animation->frameInterval = interval;
        animation->loop = loop;
        return animation;
    }
    // One frame `seconds` of real time after the last, then the update.
    void Step(TextureFrameAnimation* animation, double seconds)
    {
        // The order matters: the clock moves, the frame turns it into a time step, and Update then
        // uses that step. Updating first would work with the previous frame's time.
        ClockNow() += seconds;
        time->AdvanceFrame();
        animation->Update();
    }
    // The frame the widget shows; -1 for none.
    int Shown(TextureFrameAnimation* animation)
    {
        // Compared by pointer, so a texture used twice in the list would report its first
        // position.
        OE::Texture* shown = target->get_mainTexture();
        for (int i = 0; i < animation->frames->Count(); ++i)
            if ((*animation->frames)[static_cast<uintptr_t>(i)] == shown)
                return i;
        return -1;
    }
    static TextureFrameAnimation::FinishedHandler* Callback()
    {
        return TextureFrameAnimation::FinishedHandler::New(&OnFinished);
    }

    Pelk::PelkTexture* target = nullptr;
};

TEST_F(Frames, NothingMovesUntilPlayAndBackwardLoopingWrapsToTheLast)
{
    TextureFrameAnimation* animation = NewFrames(4, 0.1f, true);
    EXPECT_EQ(animation->target, target);
    // The flag is already true before Play is called, so it does not tell whether frames are
    // advancing: three steps of 0.2 s, each longer than the interval, change nothing.
    EXPECT_TRUE(animation->playing);
    for (int i = 0; i < 3; ++i)
        Step(animation, 0.2);
    EXPECT_EQ(animation->index, 0);
    EXPECT_EQ(Shown(animation), -1);

    animation->index = 1;
    // Play keeps the current index. Going backward from 1, the steps give 0, then wrap to the last
    // frame, 3, and then 2.
    animation->Play(false, nullptr);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        Step(animation, 0.1);
        shown.push_back(Shown(animation));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 2}));
}

TEST_F(Frames, WithoutLoopTheCallbackRunsOnceAndTheLastFrameStays)
{
    TextureFrameAnimation* animation = NewFrames(3, 0.1f, false);
    animation->Play(true, Callback());
    std::vector<int> shown;
    // At an interval of 0.1 s, the first 0.06 is too short; 0.12 shows frame 1 and carries 0.02;
    // 0.08 waits; 0.14 shows frame 2 and carries 0.04. Play itself shows nothing, so the first
    // entry is -1.
    for (int i = 0; i < 5; ++i) {
        Step(animation, 0.06);  // a frame every other step, the rest carried
        shown.push_back(Shown(animation));
    }
    EXPECT_EQ(shown, (std::vector<int>{-1, 1, 1, 2, 2}));
    // Reaching the last frame is not yet the end: it stays up for its own interval before the
    // callback runs.
    EXPECT_EQ(Finished(), 0);
    Step(animation, 0.06);
    Step(animation, 0.06);
    EXPECT_EQ(Finished(), 1);
    EXPECT_FALSE(animation->playing);
    // The handler is dropped at the end, so later updates have nothing left to call.
    EXPECT_EQ(animation->onFinished, nullptr);
    for (int i = 0; i < 3; ++i)
        Step(animation, 0.2);
    EXPECT_EQ(Shown(animation), 2);
    EXPECT_EQ(animation->index, 2);
    EXPECT_EQ(Finished(), 1);
}

TEST_F(Frames, OneFrameNeverStepsAndAnIntervalOfZeroStepsEveryFrame)
{
    TextureFrameAnimation* single = NewFrames(1, 0.0f, false);
    // One frame leaves nothing to step to, so even full seconds without looping neither move the
    // index nor run the callback.
    single->Play(true, Callback());
    for (int i = 0; i < 3; ++i)
        Step(single, 1.0);
    EXPECT_EQ(single->index, 0);
    EXPECT_EQ(Finished(), 0);

    // Zero and negative intervals advance one frame per update, even when no time has passed: from
    // 0 the index goes 1, 2, 0, 1.
    for (float interval : {0.0f, -1.0f, -std::numeric_limits<float>::infinity()}) {
        TextureFrameAnimation* animation = NewFrames(3, interval, true);
        animation->Play(true, nullptr);
        std::vector<int> shown;
        for (int i = 0; i < 4; ++i) {
            Step(animation, 0.0);
            shown.push_back(animation->index);
        }
        EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1})) << interval;
        // Subtracting an interval of minus infinity would drive the timer to infinity, so it has
        // to stay at 0 here.
        EXPECT_EQ(animation->timer, 0.0f);
    }
}

TEST_F(Frames, AnIntervalOfNoNumberStopsWithOneErrorAndStopClearsThePlay)
{
    TextureFrameAnimation* animation = NewFrames(3, kNaN, true);
    animation->Play(true, Callback());
    {
        ConsoleCapture console;
        // The first frame logs the error and switches the component off, so the second adds no
        // message.
        Frame();
        Frame();
        EXPECT_EQ(console.Count("Flip (TextureFrameAnimation): The frame interval is not a finite number"), 1u)
            << console.Text();
    }
    EXPECT_FALSE(animation->get_enabled());
    EXPECT_EQ(animation->index, 0);
    // Stop also works on the switched-off component and clears the direction, the playing flag and
    // the handler.
    animation->Stop();
    EXPECT_EQ(animation->direction, 0);
    EXPECT_FALSE(animation->playing);
    EXPECT_EQ(animation->onFinished, nullptr);
}

TEST_F(Frames, SortFramesOrdersByName)
{
    TextureFrameAnimation* animation = NewFrames(0, 1.0f, true);
    animation->frames = Array<OE::Texture*>::New(4);
    const char* names[] = {"walk_b", "walk_B", "walk_a", "walk_10"};
    for (uintptr_t i = 0; i < 4; ++i) {
        OE::Texture2D* texture = OE::Texture2D::New(2, 2);
        texture->set_name(RaceTests::Text(names[i]));
        (*animation->frames)[i] = texture;
    }
    animation->SortFrames();
    std::vector<std::string> sorted;
    for (uintptr_t i = 0; i < 4; ++i)
        sorted.push_back(ScriptString::ToUtf8((*animation->frames)[i]->get_name()));
    // The order follows character codes: digits come before capitals and capitals before small
    // letters, so walk_B precedes walk_a. An order that ignores case would swap those two.
    EXPECT_EQ(sorted, (std::vector<std::string>{"walk_10", "walk_B", "walk_a", "walk_b"}));
    // A negative result means that the first texture sorts before the second.
    EXPECT_LT(TextureFrameAnimation::CompareByName((*animation->frames)[0], (*animation->frames)[1]), 0);
}

}  // namespace StretchAndFramesTests
