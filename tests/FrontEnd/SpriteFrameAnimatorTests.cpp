// orvane-test: game-scripts
// The menus' flip-book: its frames by prefix in ordinal order, stepping
// forward and backward with and without looping, the end message, one step
// per frame on the real-time clock with the remainder carried, a paused
// game, a single frame, the button's normal sprite, and the cycler that runs
// it back and forth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/System/MonotonicClock.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/CyclerTrigger.h"
#include "Scripts/FrontEnd/SpriteFrameAnimator.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "UIToolkit/PelkTestScene.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace SpriteFrameAnimatorTests {

using FrontEnd::CyclerTrigger;
using FrontEnd::SpriteFrameAnimator;
using RaceTests::Add;
namespace OE = OrvaneEngine;

// Drives the flip-book animator frame by frame over a made-up atlas and compares the frame
// indices, sprite names and end messages with hand-worked sequences. The fixture replaces the
// real-time clock with a number the tests move, so timing is exact. NewAnimator sets the step
// interval to 0, which makes Run step once per update; the timing tests set an interval again and
// use Settle and WaitFrame instead. The last tests put a cycler on the same object, which starts
// the animator and hears back from it through the end message.
ScriptString* S(const char* text) { return ScriptString::NewUtf8(text); }
std::string U(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

// The real-time clock the frames read, moved by the tests, in seconds.
double& ClockNow()
{
    // One variable for the whole program, handed out by reference so that tests can write it;
    // SetUp puts it back to 0.
    static double now = 0.0;
    return now;
}
// The clock source is passed as a plain function address, which is why the value lives in a static
// and not in the fixture.
double ReadClock() { return ClockNow(); }

class SpriteFrameFlipBook : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        // The clock is reset and installed before the base scene starts, so no time is read from
        // the real clock and mixed with test time.
        ClockNow() = 0.0;
        SetMonotonicClockSource(&ReadClock);
        PelkTestScene::DeviceScene::SetUp();
    }
    void TearDown() override
    {
        // The scene goes down while the test clock is still in place, and the source is taken out
        // after it.
        PelkTestScene::DeviceScene::TearDown();
        SetMonotonicClockSource(nullptr);
    }
    // An atlas over a 64 x 64 texture with one 8 x 8 record per name.
    Pelk::PelkAtlas* NewAtlas(const std::vector<const char*>& names)
    {
        // All records share the same area, since the tests look at names and order and never at
        // the picture.
        auto* atlas = Root("Atlas")->AddComponent<Pelk::PelkAtlas>();
        atlas->material = NewTexturedMaterial(64, 64);
        for (const char* name : names) {
            Pelk::PelkSpriteData* record = Pelk::PelkSpriteData::New();
            record->name = S(name);
            record->SetArea(0, 0, 8, 8);
            atlas->sprites->Add(record);
        }
        return atlas;
    }
    // An animator, started, over a sprite of the atlas; frames of "f0" ..
    // "f<count - 1>" when no atlas is given.
    SpriteFrameAnimator* NewAnimator(int count, Pelk::PelkAtlas* atlas = nullptr)
    {
        // Names are built when no atlas is given: a count of 3 yields "f0", "f1" and "f2". With an
        // atlas the count is not used.
        if (atlas == nullptr) {
            std::vector<std::string> names;
            for (int i = 0; i < count; ++i)
                names.push_back("f" + std::to_string(i));
            // The pointers are taken in a second pass, after the list of names has stopped
            // growing. A vector that grows moves its strings, and pointers taken earlier could be
            // left dangling.
            std::vector<const char*> pointers;
            for (const std::string& name : names)
                pointers.push_back(name.c_str());
            atlas = NewAtlas(pointers);
        }
        // Both fields are overwritten by each call, so Shown() and tests that use them refer to
        // the animator made last.
        go = Root("Animated");
        sprite = Add<Pelk::PelkSprite>(go);
        sprite->SetAtlas(atlas);
        auto* animator = Add<SpriteFrameAnimator>(go);
        // Start lists the frames from the sprite's atlas, so the sprite and its atlas have to be
        // in place before this.
        animator->Start();
        // Interval 0: a step on every update, whatever the clock says.
        animator->frameInterval = 0.0f;
        return animator;
    }
    std::vector<std::string> Frames(SpriteFrameAnimator* animator)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < animator->get_frameCount(); ++i)
            names.push_back(U((*animator->frameNames)[i]));
        return names;
    }
    std::string Shown() { return U(sprite->GetSpriteName()); }
    // The indices shown by `steps` updates.
    std::vector<int> Run(SpriteFrameAnimator* animator, int steps)
    {
        std::vector<int> shown;
        for (int i = 0; i < steps; ++i) {
            // The engine's frame moves on before each update, as it would in a running game.
            time->AdvanceFrame();
            animator->Update();
            shown.push_back(animator->frameIndex);
            // The sprite must show the frame the index names after every step. This holds for the
            // generated "f" names alone, so Run does not suit an animator over an atlas with other
            // names.
            EXPECT_EQ(Shown(), "f" + std::to_string(animator->frameIndex));
        }
        return shown;
    }
    // Past the first frame and the resync frame after a reset, which leave
    // the real-time clock's step at 0.
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            time->AdvanceFrame();
    }
    // One frame `seconds` of real time after the last.
    void WaitFrame(double seconds)
    {
        // The clock moves first and the frame is advanced after it, so the new frame sees the
        // added time as its step.
        ClockNow() += seconds;
        time->AdvanceFrame();
    }

    OE::GameObject* go = nullptr;
    Pelk::PelkSprite* sprite = nullptr;
};

// Counts the end messages sent to its object.
class EndCounter : public OE::ScriptBehaviour {
public:
    // A count and not a flag, so a message sent twice can be told from one sent once.
    int32_t ends = 0;
    void OnEnd() { ++ends; }
};

// Ordinal order compares character codes: digits come before capitals and capitals before small
// letters. So "Run_c" comes before "idle", and "run_10" before "run_2" because '1' is below '2';
// the numbers are not read as numbers. The prefix is case-sensitive too, and drops "Run_c".
TEST_F(SpriteFrameFlipBook, FramesAreThePrefixedAtlasNamesInOrdinalOrder)
{
    Pelk::PelkAtlas* atlas = NewAtlas({"run_b", "idle", "run_B", "run_a", "Run_c", "run_10", "run_2"});
    SpriteFrameAnimator* animator = NewAnimator(0, atlas);
    EXPECT_EQ(Frames(animator), (std::vector<std::string>{"Run_c", "idle", "run_10", "run_2", "run_B", "run_a", "run_b"}));

    animator->set_namePrefix(S("run_"));
    EXPECT_EQ(Frames(animator), (std::vector<std::string>{"run_10", "run_2", "run_B", "run_a", "run_b"}));
    EXPECT_EQ(animator->get_frameCount(), 5);

    // The same prefix again does not rebuild: a record added since stays out.
    Pelk::PelkSpriteData* extra = Pelk::PelkSpriteData::New();
    extra->name = S("run_0");
    atlas->sprites->Add(extra);
    // Setting the prefix it already has returns without work, so a changed atlas needs an explicit
    // rebuild. The count goes from 5 to 6 when RebuildFrameList picks up "run_0".
    animator->set_namePrefix(S("run_"));
    EXPECT_EQ(animator->get_frameCount(), 5);
    animator->RebuildFrameList();
    EXPECT_EQ(animator->get_frameCount(), 6);

    // An atlas replaced by another gives the replacement's names.
    atlas->set_redirect(NewAtlas({"run_z", "walk"}));
    animator->RebuildFrameList();
    EXPECT_EQ(Frames(animator), (std::vector<std::string>{"run_z"}));
}

// Playing and moving are separate: after Start the animator counts as playing, yet its direction
// is 0 and updates leave it on frame 0. Play supplies the direction, and Pause clears the playing
// state while the index stays at 2.
TEST_F(SpriteFrameFlipBook, NothingStepsUntilPlayIsCalled)
{
    SpriteFrameAnimator* animator = NewAnimator(5);
    EXPECT_TRUE(animator->get_isPlaying());
    EXPECT_EQ(animator->direction, 0);
    animator->ResetToFirst();
    EXPECT_EQ(Run(animator, 3), (std::vector<int>{0, 0, 0}));
    animator->Play();
    EXPECT_EQ(Run(animator, 2), (std::vector<int>{1, 2}));
    animator->Pause();
    EXPECT_FALSE(animator->get_isPlaying());
    EXPECT_EQ(Run(animator, 2), (std::vector<int>{2, 2}));
}

// The end message belongs to the step that would leave the range, not to the step that reaches the
// last frame. From 3 of 5 going forward, step 1 shows 4 and step 2 passes the end: a loop goes on
// at 0, a single run stays on 4 and stops.
TEST_F(SpriteFrameFlipBook, StepsRunThroughTheEndsAsTheDirectionAndLoopSay)
{
    struct Case {
        const char* name;
        int direction, from;
        bool loop;
        std::vector<int> shown;
        int endAfter;  // steps until the first end message
        bool playingAfter;
    };
    const Case cases[] = {
        {"forward loop", 1, 3, true, {4, 0, 1, 2, 3, 4, 0}, 2, true},
        {"backward loop", -1, 2, true, {1, 0, 4, 3}, 3, true},
        {"backward once", -1, 1, false, {0, 0, 0}, 2, false},
        {"forward once", 1, 2, false, {3, 4, 4, 4}, 3, false},
    };
    for (const Case& c : cases) {
        SpriteFrameAnimator* animator = NewAnimator(5);
        auto* counter = Add<EndCounter>(Root("Listener"));
        animator->notifyTarget = counter->get_gameObject();
        animator->notifyMessage = S("OnEnd");
        animator->loop = c.loop;
        // Set before Play, which starts from the current index and does not rewind.
        animator->frameIndex = c.from;
        if (c.direction > 0)
            animator->Play();
        else
            animator->PlayReverse();
        std::vector<int> shown;
        int firstEnd = 0;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // One step at a time, so that the step at which the first message arrives can be
            // noted. Its number counts from 1, and 0 means that none came.
            shown.push_back(Run(animator, 1)[0]);
            if (firstEnd == 0 && counter->ends > 0)
                firstEnd = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(firstEnd, c.endAfter) << c.name;
        EXPECT_EQ(animator->get_isPlaying(), c.playingAfter) << c.name;
        // A loop may pass the end more than once: the seven forward steps from 3 pass it at steps
        // 2 and 7. The exact count is therefore checked for single runs alone.
        if (!c.loop)
            EXPECT_EQ(counter->ends, 1) << c.name << ": a stopped animator sends once";
        EXPECT_EQ(animator->direction, c.direction) << c.name << ": the end leaves the direction";
    }
}

// Three steps over three frames show 1 and 2 and then run into the end, which stops the animator.
// ResetToFirst makes it play again and keeps the direction, so the next updates step forward
// without another Play.
TEST_F(SpriteFrameFlipBook, AFinishedRunResumesFromTheFirstFrame)
{
    SpriteFrameAnimator* animator = NewAnimator(3);
    animator->loop = false;
    animator->Play();
    Run(animator, 3);
    ASSERT_FALSE(animator->get_isPlaying());
    animator->ResetToFirst();
    EXPECT_TRUE(animator->get_isPlaying());
    EXPECT_EQ(Shown(), "f0");
    EXPECT_EQ(Run(animator, 2), (std::vector<int>{1, 2}));
}

// Checks with time scales 1 and 0 that the animator uses real time, so a paused game does not stop
// it.
TEST_F(SpriteFrameFlipBook, OneStepPerFrameWithTheRemainderCarriedEvenWhilePaused)
{
    for (float scale : {1.0f, 0.0f}) {
        SpriteFrameAnimator* animator = NewAnimator(5);
        time->SetTimeScale(scale);
        animator->frameInterval = 0.1f;
        animator->Play();
        Settle();
        // 0.25 s frames: one step each, never two, the 0.15 s over carried.
        for (int frame = 1; frame <= 6; ++frame) {
            WaitFrame(0.25);
            // Confirms that the test clock really gives a step of 0.25 s before anything is
            // concluded from the animator.
            ASSERT_NEAR(Pelk::PelkRealClock::get_deltaTime(), 0.25f, 1e-6f);
            animator->Update();
            // Each frame adds 0.25 s and a step uses up 0.1 s, so 0.15 s more is left over every
            // time: 0.15, 0.3 and so on up to 0.9 after six frames. The time in store would pay
            // for several steps, but each update takes one. The index wraps from 4 to 0 at frame
            // 5.
            EXPECT_EQ(animator->frameIndex, frame % 5) << "frame " << frame << " at scale " << scale;
            EXPECT_NEAR(animator->frameTime, 0.15f * frame, 1e-5f) << "frame " << frame;
        }
    }
    // The time scale is put back to normal after the paused round.
    time->SetTimeScale(1.0f);
}

// Frames of 0.04 s add up to 0.04, 0.08 and 0.12. The third passes the interval of 0.1, makes one
// step and leaves 0.02 for the next.
TEST_F(SpriteFrameFlipBook, ShortFramesGatherTimeUntilAnIntervalIsFull)
{
    SpriteFrameAnimator* animator = NewAnimator(5);
    animator->frameInterval = 0.1f;
    animator->Play();
    Settle();
    for (int frame = 1; frame <= 3; ++frame) {
        WaitFrame(0.04);
        animator->Update();
    }
    EXPECT_EQ(animator->frameIndex, 1) << "0.12 s gathered: one step";
    EXPECT_NEAR(animator->frameTime, 0.02f, 1e-5f);
}

TEST_F(SpriteFrameFlipBook, ASingleFrameNeverAdvancesYetResetShowsIt)
{
    SpriteFrameAnimator* animator = NewAnimator(1);
    animator->Play();
    // Points the sprite away from its frame, so that ResetToFirst has something to put back.
    sprite->SetSpriteByName(S("elsewhere"));
    Run(animator, 0);
    // Updates are made directly because Run also expects the sprite to show the current frame,
    // which is not so here.
    for (int i = 0; i < 3; ++i) {
        time->AdvanceFrame();
        animator->Update();
    }
    EXPECT_EQ(animator->frameIndex, 0);
    // With one frame the update leaves before adding time, so no store builds up that a later,
    // longer list would suddenly spend.
    EXPECT_EQ(animator->frameTime, 0.0f) << "no time gathered";
    animator->ResetToFirst();
    EXPECT_EQ(Shown(), "f0");
}

// Covers a sprite that was never there and one that goes away later. In both cases Play, Update
// and ResetToFirst must pass without raising.
TEST_F(SpriteFrameFlipBook, WithoutASpriteTheListStaysEmptyAndNothingSteps)
{
    auto* animator = Add<SpriteFrameAnimator>(Root("Bare"));
    animator->Start();
    animator->Play();
    animator->frameInterval = 0.0f;
    time->AdvanceFrame();
    animator->Update();
    animator->ResetToFirst();
    EXPECT_EQ(animator->get_frameCount(), 0);
    EXPECT_EQ(animator->frameIndex, 0);

    // A sprite destroyed after the frames were listed.
    SpriteFrameAnimator* orphan = NewAnimator(3);
    orphan->Play();
    // The three names are still listed and the interval is 0, so a step is due; the missing sprite
    // alone has to keep the index at 0.
    OE::Object::DestroyImmediate(sprite);
    time->AdvanceFrame();
    orphan->Update();
    orphan->ResetToFirst();
    EXPECT_EQ(orphan->frameIndex, 0);
}

TEST_F(SpriteFrameFlipBook, AButtonOnTheObjectTakesEachFrameAsItsNormalSprite)
{
    SpriteFrameAnimator* animator = NewAnimator(3);
    auto* button = Add<Pelk::PelkButton>(go);
    // The button was added after NewAnimator had started the animator, so Start runs again to let
    // it find the button.
    animator->Start();
    animator->Play();
    Run(animator, 2);
    EXPECT_EQ(U(button->get_normalSprite()), "f2");
    animator->ResetToFirst();
    // Stepping writes the button's normal sprite, while a reset sets just the sprite itself, so
    // the button keeps "f2" from the last step.
    EXPECT_EQ(U(button->get_normalSprite()), "f2") << "a reset leaves the button alone";
}

// With two frames the loop passes its end on every second step, so both runs contain a step that
// sends. The first has a target without a receiver, the second a destroyed target, and the
// sequence goes on unbroken: 1, 0, 1 and then 0, 1.
TEST_F(SpriteFrameFlipBook, AnEndMessageWithoutReceiverOrTargetLeavesTheRunGoing)
{
    SpriteFrameAnimator* animator = NewAnimator(2);
    animator->notifyTarget = Root("Deaf");
    animator->notifyMessage = S("OnEnd");
    animator->Play();
    EXPECT_EQ(Run(animator, 3), (std::vector<int>{1, 0, 1}));
    OE::Object::DestroyImmediate(animator->notifyTarget);
    EXPECT_EQ(Run(animator, 2), (std::vector<int>{0, 1}));
}

// Follows three triggers. The busy flag is set by a trigger and cleared by the animator's end
// message, and the direction alternates from one accepted trigger to the next.
TEST_F(SpriteFrameFlipBook, TheCyclerRunsForwardThenBackAndIgnoresTriggersWhileBusy)
{
    SpriteFrameAnimator* animator = NewAnimator(3);
    // Without looping, a run stops at its end and waits there, which is where the next run in the
    // other direction starts from.
    animator->loop = false;
    auto* cycler = Add<CyclerTrigger>(go);
    // Start does the wiring: it finds the animator on its own object and enters itself as the
    // target of the end message.
    cycler->Start();
    EXPECT_EQ(cycler->cycler, animator);
    EXPECT_EQ(animator->notifyTarget, go);
    EXPECT_EQ(U(animator->notifyMessage), "OnCycleDone");

    cycler->Trigger(false);
    EXPECT_FALSE(cycler->busy) << "a false signal does nothing";
    cycler->Trigger(true);
    EXPECT_TRUE(cycler->busy);
    EXPECT_EQ(animator->direction, 1);
    // The flag is flipped as soon as a run starts, so it holds the direction of the next run and
    // not of the present one.
    EXPECT_FALSE(cycler->forward);
    Run(animator, 1);
    // Had this been accepted, the run would have turned round halfway and the flag would have
    // flipped back.
    cycler->Trigger(true);
    EXPECT_EQ(animator->direction, 1) << "ignored while busy";
    EXPECT_FALSE(cycler->forward);

    // The first step reaches the last frame; the second tries to go past it, stays on 2 and sends
    // the message that frees the cycler.
    EXPECT_EQ(Run(animator, 2), (std::vector<int>{2, 2}));
    EXPECT_FALSE(cycler->busy) << "the end message arrived";
    cycler->Trigger(true);
    EXPECT_EQ(animator->direction, -1);
    EXPECT_TRUE(cycler->forward);
    // Backward from 2: two steps reach 0, and the third finds the end and frees the cycler again.
    EXPECT_EQ(Run(animator, 3), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(cycler->busy);
    cycler->Trigger(true);
    EXPECT_EQ(animator->direction, 1);
}

// Without an animator both Start and a true signal raise, and the failed trigger must leave no
// trace: busy stays false and forward stays true, so the cycler is not stuck waiting for an end
// message that cannot come.
TEST_F(SpriteFrameFlipBook, ACyclerWithoutAnimatorRaisesANullReference)
{
    auto* cycler = Add<CyclerTrigger>(Root("No Animator"));
    const std::string nullReference =
        "System.NullReferenceException:Object reference not set to an instance of an object";
    EXPECT_EQ(RaisedBy([&] { cycler->Start(); }), nullReference);
    EXPECT_EQ(RaisedBy([&] { cycler->Trigger(true); }), nullReference);
    EXPECT_FALSE(cycler->busy);
    EXPECT_TRUE(cycler->forward);
    // The signal is tested before the animator is touched, so a false one gets through without an
    // exception, which RaisedBy reports as an empty string.
    EXPECT_EQ(RaisedBy([&] { cycler->Trigger(false); }), "") << "a false signal touches nothing";
}

}  // namespace SpriteFrameAnimatorTests

// The animator sends its end message by name, so OnEnd has to be registered as a method here for
// the counter to receive it.
ORVANE_SCRIPT_CLASS(SpriteFrameAnimatorTests::EndCounter, OrvaneEngine::ScriptBehaviour, FIELD(ends),
                    METHOD(OnEnd));
