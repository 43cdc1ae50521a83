// orvane-test: game-scripts
// The engine-sprite flip-book: forwards and backwards with wrapping, a run
// that does not loop ending by disabling itself, no frames or nothing to
// show them on, and the engine-sprite widget taking its queued sprite.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/textures/Sprite.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Sprite.h"
#include "Scripts/UIToolkit/Controls/PelkOrvane2DSprite.h"
#include "Scripts/UIToolkit/UI/PelkSprite2DAnimation.h"
#include "UIToolkit/PelkTestScene.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace PelkSprite2DAnimationTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using Pelk::PelkOrvane2DSprite;
using Pelk::PelkSprite2DAnimation;

// Drives a flip-book by hand over up to three engine sprites, moving the game clock and calling
// Update for each step. The animation hands its frame to a widget on the same object by queueing
// it, or to a sprite renderer if there is one, and the tests read back either place. The clock is
// one running total for the whole test, while the widget pointer follows the animation made last.
class FlipBook : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        Scene::SetUp();
        for (int i = 0; i < 3; ++i)
            sprites.push_back(Script<OE::Sprite>(CreateSceneObject<::Sprite>(ClassIDs::Sprite)));
    }
    // An animation over `count` of the sprites on an object with an engine-sprite widget.
    PelkSprite2DAnimation* NewAnimation(int count, int32_t rate, bool repeat)
    {
        OE::GameObject* go = Root("Flip");
        widget = Add<PelkOrvane2DSprite>(go);
        auto* animation = Add<PelkSprite2DAnimation>(go);
        animation->frames = Array<OE::Sprite*>::New(count);
        for (int i = 0; i < count; ++i)
            (*animation->frames)[static_cast<uintptr_t>(i)] = sprites[static_cast<size_t>(i)];
        animation->frameRate = rate;
        animation->repeat = repeat;
        // Makes the animation follow the game clock that Step sets; unscaled time would not move
        // with it.
        animation->useUnscaledTime = false;
        return animation;
    }
    // The frame index the widget was given, -1 for none.
    int Shown()
    {
        // Reads the queued sprite and not the one on display. The animation tests do not update
        // the widget, so the queue keeps the latest frame.
        for (size_t i = 0; i < sprites.size(); ++i)
            if (widget->nextSprite == sprites[i])
                return static_cast<int>(i);
        return -1;
    }
    // Moves the game clock on and updates the animation.
    void Step(PelkSprite2DAnimation* animation, double seconds)
    {
        clock += seconds;
        // SetTime takes the time itself and not a step, hence the running total.
        time->SetTime(clock);
        animation->Update();
    }

    std::vector<OE::Sprite*> sprites;
    PelkOrvane2DSprite* widget = nullptr;
    double clock = 0.0;
};


TEST_F(FlipBook, ANegativeRateStepsBackwardsAndWrapsFromTheFirstToTheLast)
{
    PelkSprite2DAnimation* animation = NewAnimation(3, -10, true);
    animation->Play();
    EXPECT_EQ(Shown(), 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
    {
        // A rate of 10 makes a frame last 0.1 seconds, so each step of 0.11 brings exactly one
        // change. From frame 0 the index goes to -1, which wraps to 2, then 1, 0 and 2 again.
        Step(animation, 0.11);
        seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 2}));
    EXPECT_TRUE(animation->get_running());
}

TEST_F(FlipBook, AFrameIsDueOnlyOnceItsTimeHasPassed)
{
    PelkSprite2DAnimation* animation = NewAnimation(3, 10, true);
    animation->Play();
    Step(animation, 0.05);
    EXPECT_EQ(animation->frameIndex, 0);
    // 0.05 + 0.06 = 0.11 seconds since Play, just past the 0.1 a frame lasts.
    Step(animation, 0.06);
    EXPECT_EQ(animation->frameIndex, 1);
    // A long pause advances one frame, not several.
    Step(animation, 1.0);
    EXPECT_EQ(animation->frameIndex, 2);
}

TEST_F(FlipBook, ARunThatDoesNotLoopStopsAtItsEndAndPlayStartsItOver)
{
    // Each row gives the rate, the first frame, the frame the run ends on and the frame Play
    // returns to. A backward run starts at 2, ends at 0 and starts over at 2.
    const struct {
        int32_t rate;
        int32_t start;
        int32_t last;
        int32_t restart;
    } cases[] = {{10, 0, 2, 0}, {-10, 2, 0, 2}};
    for (const auto& c : cases)
    {
        PelkSprite2DAnimation* animation = NewAnimation(3, c.rate, false);
        animation->frameIndex = c.start;
        animation->Play();
        // Two steps reach the last frame, 0 to 1 to 2 or the reverse. The third finds nothing
        // further and stops the run, leaving the index on that last frame.
        for (int i = 0; i < 3; ++i)
            Step(animation, 0.11);
        EXPECT_FALSE(animation->get_running()) << "rate " << c.rate;
        EXPECT_EQ(animation->frameIndex, c.last) << "rate " << c.rate;
        animation->Play();
        EXPECT_TRUE(animation->get_running());
        EXPECT_EQ(animation->frameIndex, c.restart) << "rate " << c.rate;
        // Restart is called while the animation is running and has to end on the same frame as
        // Play after a finished run.
        animation->Restart();
        EXPECT_EQ(animation->frameIndex, c.restart);
    }
}

TEST_F(FlipBook, NoFramesOrNothingToShowThemOnDisableTheComponent)
{
    PelkSprite2DAnimation* empty = NewAnimation(0, 10, true);
    empty->Play();
    EXPECT_TRUE(empty->get_running()) << "Play does nothing without frames";
    // It is the update, and not Play, that switches an animation without frames off.
    empty->Update();
    EXPECT_FALSE(empty->get_running());

    OE::GameObject* bare = Root("Bare");
    // This object has neither a widget nor a sprite renderer, so the frame has nowhere to go.
    auto* alone = Add<PelkSprite2DAnimation>(bare);
    alone->frames = Array<OE::Sprite*>::New(1);
    (*alone->frames)[0] = sprites[0];
    alone->ShowFrame();
    EXPECT_FALSE(alone->get_running());
}

TEST_F(FlipBook, ARateOfZeroHoldsTheFrameAndABadIndexIsWrapped)
{
    PelkSprite2DAnimation* held = NewAnimation(3, 0, true);
    held->Play();
    // Five seconds would be plenty for a change at any usual rate; with zero there is no frame
    // length to wait for, so the index must stay.
    Step(held, 5.0);
    EXPECT_EQ(held->frameIndex, 0);

    PelkSprite2DAnimation* bad = NewAnimation(3, 10, true);
    // With three frames, index 7 wraps to 7 - 2 * 3 = 1, and the wrapped value is stored back as
    // well as shown.
    bad->frameIndex = 7;
    bad->ShowFrame();
    EXPECT_EQ(bad->frameIndex, 1);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(FlipBook, TheEngineSpriteWidgetTakesItsQueuedSpriteAtItsNextUpdate)
{
    auto* sprite2D = Add<PelkOrvane2DSprite>(Root("Widget"));
    sprite2D->nextSprite = sprites[1];
    // Updated directly, because the queue is emptied only when the widget itself runs.
    sprite2D->PerFrame();
    EXPECT_EQ(sprite2D->sprite, sprites[1]);
    EXPECT_EQ(sprite2D->nextSprite, nullptr);
    // The same sprite again only clears the queue.
    sprite2D->changed = false;
    sprite2D->nextSprite = sprites[1];
    sprite2D->PerFrame();
    EXPECT_EQ(sprite2D->nextSprite, nullptr);
    // The flag was lowered by hand before this update, so a raised one would mean that the
    // unchanged sprite had been assigned again.
    EXPECT_FALSE(sprite2D->changed);
}

TEST_F(FlipBook, ASpriteRendererOnTheObjectIsPreferredToTheWidget)
{
    PelkSprite2DAnimation* animation = NewAnimation(2, 10, true);
    // Added before Play, so that both the widget and the renderer are there when the first frame
    // is shown.
    auto* renderer = Add<OE::SpriteRenderer>(animation->get_gameObject());
    ASSERT_TRUE(OE::Object::op_Implicit(renderer));
    animation->Play();
    EXPECT_EQ(animation->spriteRenderer, renderer);
    EXPECT_EQ(Shown(), -1) << "the widget is left alone";
    // The engine object behind the script wrapper; its sprite ID shows that the frame reached the
    // engine and not only the script side.
    auto* engineRenderer = static_cast<::SpriteRenderer*>(ScriptWrapperToObject(renderer, ClassIDs::SpriteRenderer));
    ASSERT_NE(engineRenderer, nullptr);
    EXPECT_EQ(engineRenderer->GetSpriteID(), sprites[0]->instanceId);
    Step(animation, 0.11);
    EXPECT_EQ(engineRenderer->GetSpriteID(), sprites[1]->instanceId);
}

}  // namespace PelkSprite2DAnimationTests
