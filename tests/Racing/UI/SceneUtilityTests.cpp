// orvane-test: game-scripts
// The race and menu scenes' small components: the countdown's objects, the
// race-start trigger, the strip stepper, the fade-in, the store toggle and
// the front end's scene transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/RaceSceneSupport.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/FrontEnd/StoreConfig.h"
#include "ScriptRuntime/ScriptCoroutine.h"
#include "Scripts/Racing/UI/CountdownObjects.h"
#include "Scripts/Racing/UI/LevelLoadRoutine.h"
#include "Scripts/Racing/UI/ObjectActivator.h"
#include "Scripts/Racing/UI/RaceStartTrigger.h"
#include "Scripts/Racing/UI/SceneChangeButton.h"
#include "Scripts/Racing/UI/ScreenFader.h"
#include "Scripts/Racing/UI/SelfHider.h"
#include "Scripts/Racing/UI/StorePlatformToggle.h"
#include "Scripts/Racing/UI/TextureScroller.h"
#include "Scripts/Racing/UI/TextureStepper.h"
#include "UIToolkit/PelkTestScene.h"

using namespace RaceTests;

namespace SceneUtilityTests {

// Adds nothing to RaceScene; it gives these tests a suite name of their own, while race and clock
// are set up outside this class.
class SceneUtilities : public RaceScene {};

TEST_F(SceneUtilities, CountdownObjectsComeOnOneByOneAndOnlyGoStaysAtZero)
{
    OE::GameObject* holder = NewObject("Countdown");
    auto* countdown = Add<Racing::CountdownObjects>(holder);
    OE::GameObject* objects[] = {NewObject("Three"), NewObject("Two"), NewObject("One"), NewObject("Go")};
    countdown->countThreeObject = objects[0];
    countdown->countTwoObject = objects[1];
    countdown->countOneObject = objects[2];
    countdown->countGoObject = objects[3];
    countdown->Start();
    // The test never assigns the manager, so Start has to find it by itself.
    EXPECT_EQ(countdown->raceManager, race);
    struct Row {
        int32_t value;
        bool three, two, one, go;
    };
    // The same four objects go through the rows in order, so each row also checks what the one
    // before left behind. At 1 the three numbers are on; at 0 they must all go off again as Go
    // comes on, and -1 must change nothing more.
    const Row rows[] = {
        {4, false, false, false, false}, {3, true, false, false, false}, {2, true, true, false, false},
        {1, true, true, true, false},    {0, false, false, false, true}, {-1, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        race->countdownValue = row.value;
        countdown->Update();
        EXPECT_EQ(objects[0]->get_activeSelf(), row.three);
        EXPECT_EQ(objects[1]->get_activeSelf(), row.two);
        EXPECT_EQ(objects[2]->get_activeSelf(), row.one);
        EXPECT_EQ(objects[3]->get_activeSelf(), row.go);
    }
}

TEST_F(SceneUtilities, CountdownObjectsWithoutAnObjectRaiseAtStart)
{
    auto* countdown = Add<Racing::CountdownObjects>(NewObject("Countdown"));
    countdown->countThreeObject = NewObject("Three");
    // Only one of the four objects is set, so Start meets a missing one. The rfind with position 0
    // is a prefix test: the text must begin with the exception's type, and the message after it is
    // free.
    EXPECT_EQ(RaisedBy([&] { countdown->Start(); }).rfind("System.NullReferenceException:", 0), 0u);
}

TEST_F(SceneUtilities, TheStartTriggerWaitsForAReadyRaceManager)
{
    auto* trigger = Add<Racing::RaceStartTrigger>(NewObject("Trigger"));
    trigger->Start();
    ASSERT_EQ(trigger->raceManager, race);
    race->ready = false;
    // A request made too early is kept, not dropped: it outlives the frame in which the manager is
    // not ready, and the first ready frame uses it up and starts the countdown.
    trigger->RequestStart();
    trigger->Update();
    EXPECT_TRUE(trigger->startRequested);
    EXPECT_FALSE(race->countdownActive);
    race->ready = true;
    trigger->Update();
    EXPECT_FALSE(trigger->startRequested);
    EXPECT_TRUE(race->countdownActive);
}

TEST_F(SceneUtilities, TheStartTriggerLeavesARunningRaceAlone)
{
    auto* trigger = Add<Racing::RaceStartTrigger>(NewObject("Trigger"));
    trigger->Start();
    race->ready = true;
    // Ready alone would let the countdown start, as in the test above; the running race is what
    // holds it back, and the request stays pending.
    race->racing = true;
    trigger->RequestStart();
    trigger->Update();
    EXPECT_TRUE(trigger->startRequested);
    EXPECT_FALSE(race->countdownActive);
}

TEST_F(SceneUtilities, WithoutARaceManagerTheStartTriggerLogsAndIgnoresRequests)
{
    // The trigger looks its manager up by the object's name, so renaming the object is enough to
    // hide it.
    race->get_gameObject()->set_name(Text("Elsewhere"));
    auto* trigger = Add<Racing::RaceStartTrigger>(NewObject("Trigger"));
    // The capture opens before Start because the count below covers Start, RequestStart and Update
    // together.
    ConsoleCapture console;
    trigger->Start();
    trigger->RequestStart();
    trigger->Update();
    EXPECT_FALSE(trigger->startRequested);
    EXPECT_EQ(ConsoleCapture::Count(Racing::RaceStartTrigger::kNoRaceManager), 2u);
}

TEST_F(SceneUtilities, TheStepperAdvancesTwiceASecondAfterItsFirstStepAtOneSecond)
{
    auto* stepper = Add<Racing::TextureStepper>(NewObject("Strip"));
    stepper->stepInterval = 0.5f;
    // Quarter-second frames: steps at 1 s, 1.5 s and 2 s.
    std::vector<int> stepsAt;
    // Frame n ends at n * 0.25 s, so frames 4, 6 and 8 are 1 s, 1.5 s and 2 s. Quarters and halves
    // are exact in binary, so no rounding can push a step into the next frame.
    for (int frame = 1; frame <= 8; ++frame)
        if (stepper->Advance(0.25f))
            stepsAt.push_back(frame);
    EXPECT_EQ(stepsAt, (std::vector<int>{4, 6, 8}));
    EXPECT_FLOAT_EQ(stepper->offsetX, 3 * Racing::TextureStepper::kFrameWidth);
}

TEST_F(SceneUtilities, TheFadeReachesZeroAfterOneSecondWhateverItsDuration)
{
    auto* fader = Add<Racing::ScreenFader>(NewObject("Fader"));
    fader->fadeDuration = 3.0f;
    // A start time other than zero shows that the fade is measured from Start and not from the
    // clock's origin.
    clock->SetTime(2.0);
    fader->Start();
    EXPECT_FLOAT_EQ(fader->AlphaAt(2.0f), 1.0f);
    // Half a second after the start gives 1 - 0.5 = 0.5; a fade stretched over the 3 s duration
    // would still be at about 0.83 here. At 4 s the same sum would be -1, so the result is held at
    // zero.
    EXPECT_FLOAT_EQ(fader->AlphaAt(2.5f), 0.5f);
    EXPECT_FLOAT_EQ(fader->AlphaAt(3.0f), 0.0f);
    EXPECT_FLOAT_EQ(fader->AlphaAt(4.0f), 0.0f);
    // The duration decides only when the fader is done: 2 + 3 = 5 s. At 4.9 s it is still running,
    // although its alpha has been zero since 3 s.
    clock->SetTime(4.9);
    fader->Update();
    EXPECT_FALSE(fader->done);
    clock->SetTime(5.0);
    fader->Update();
    EXPECT_TRUE(fader->done);
    EXPECT_EQ(fader->fadeTexture, nullptr);
}

TEST_F(SceneUtilities, TheStoreToggleShowsTheAlternateForStores358)
{
    FrontEnd::StoreConfig* store = FrontEnd::StoreConfig::get_Instance();
    for (int32_t platform : {0, 1, 3, 4, 5, 8, 9}) {
        SCOPED_TRACE(platform);
        // The toggle reads the shared store configuration in Start, so the platform has to be set
        // first. Each pass makes new objects, since Start switches one of the pair off.
        store->storePlatform = platform;
        OE::GameObject* primary = NewObject("Primary");
        OE::GameObject* alternate = NewObject("Alternate");
        auto* toggle = Add<Racing::StorePlatformToggle>(NewObject("Toggle"));
        toggle->primaryObject = primary;
        toggle->alternateObject = alternate;
        toggle->Start();
        const bool alternateStore = platform == 3 || platform == 5 || platform == 8;
        EXPECT_EQ(primary->get_activeSelf(), !alternateStore);
        EXPECT_EQ(alternate->get_activeSelf(), alternateStore);
    }
    // The loop ended on 9, so an alternate store is chosen again: even where the primary object
    // would be hidden, it must be set.
    store->storePlatform = 5;
    auto* toggle = Add<Racing::StorePlatformToggle>(NewObject("Toggle"));
    EXPECT_EQ(RaisedBy([&] { toggle->Start(); }).rfind("System.NullReferenceException:", 0), 0u) << "the primary object is required";
    // Hide acts on the toggle's own object and works with neither of the two others set.
    toggle->Hide();
    EXPECT_FALSE(toggle->get_gameObject()->get_activeSelf());
}

TEST_F(SceneUtilities, HiderAndActivator)
{
    auto* hider = Add<Racing::SelfHider>(NewObject("Hider"));
    hider->Hide();
    EXPECT_FALSE(hider->get_gameObject()->get_activeSelf());
    auto* activator = Add<Racing::ObjectActivator>(NewObject("Activator"));
    EXPECT_EQ(RaisedBy([&] { activator->Activate(); }).rfind("System.NullReferenceException:", 0), 0u);
    activator->activateTarget = NewObject("Target");
    // Switched off first, or the check below would pass without Activate doing anything.
    activator->activateTarget->SetActive(false);
    activator->Activate();
    EXPECT_TRUE(activator->activateTarget->get_activeSelf());
}

TEST_F(SceneUtilities, TheSceneButtonAsksTheTransitionWhichIgnoresItWhileBusy)
{
    FrontEnd::SceneTransition* transition = FrontEnd::SceneTransition::get_Instance();
    EXPECT_EQ(FrontEnd::SceneTransition::get_Instance(), transition) << "one instance, found again";
    // Busy is set by hand to stand for a running change; FinishTransition below clears it again on
    // the shared instance, though no change ever ran.
    transition->busy = true;
    Add<Racing::SceneChangeButton>(NewObject("Button"))->Go();
    EXPECT_TRUE(transition->busy);
    EXPECT_EQ(transition->overlay, nullptr) << "no overlay made while a change runs";
    transition->FinishTransition();
    EXPECT_FALSE(transition->busy);
}

TEST_F(SceneUtilities, TheLevelLoadRoutineCannotBeRewound)
{
    auto* routine = Add<Racing::LevelLoadRoutine>(NewObject("Loader"));
    // The cast is unchecked and relies on LoadLevel handing out a CoroutineIterator. The test
    // never advances it.
    auto* enumerator = static_cast<OE::CoroutineIterator*>(routine->LoadLevel(Text("Menu")).Get());
    ASSERT_NE(enumerator, nullptr);
    EXPECT_EQ(RaisedBy([&] { enumerator->Reset(); }).rfind("System.NotSupportedException:", 0), 0u);
}

// The texture animators on a renderer whose material has a main texture.
class TextureAnimators : public PelkTestScene::DeviceScene {
protected:
    // Returns the material the renderer holds for itself, not the shared one assigned to it,
    // because that is where the animators write. Its y offset of 0.25 would expose an animator
    // that resets y to zero.
    OE::Material* Textured(OE::GameObject* go)
    {
        auto* renderer = static_cast<OE::MeshRenderer*>(go->AddComponent(TypeOf<OE::MeshRenderer>()));
        renderer->set_sharedMaterial(NewTexturedMaterial(8, 8));
        OE::Material* own = renderer->get_material();
        own->set_mainTexOffset({0.0f, 0.25f});
        return own;
    }
};

TEST_F(TextureAnimators, TheScrollerMovesTheOwnMaterialWithTheGameTimeKeepingY)
{
    OE::GameObject* go = Root("Scrolled");
    OE::Material* material = Textured(go);
    auto* scroller = Add<Racing::TextureScroller>(go);
    time->SetTime(3.0);
    scroller->Update();
    EXPECT_FLOAT_EQ(material->get_mainTexOffset().x, 0.0f) << "still until scrolling";
    scroller->scrolling = true;
    scroller->scrollSpeed = 2.0f;
    // The offset is computed afresh from time and speed, 3 s * 2 = 6, and not added to the last
    // one: the reverse pass lands on -6, not on 0. It is not wrapped into 0 to 1 either.
    for (bool reverse : {false, true}) {
        scroller->reverse = reverse;
        scroller->Update();
        EXPECT_FLOAT_EQ(material->get_mainTexOffset().x, reverse ? -6.0f : 6.0f);
        EXPECT_FLOAT_EQ(material->get_mainTexOffset().y, 0.25f);
    }
}

TEST_F(TextureAnimators, TheStepperWritesEachStepIntoTheOwnMaterial)
{
    OE::GameObject* go = Root("Stepped");
    OE::Material* material = Textured(go);
    auto* stepper = Add<Racing::TextureStepper>(go);
    stepper->stepping = true;
    // A timer at zero makes the step due in this very frame, without the one-second wait before
    // the first step.
    stepper->timer = 0.0f;
    stepper->Update();
    EXPECT_FLOAT_EQ(material->get_mainTexOffset().x, Racing::TextureStepper::kFrameWidth);
    EXPECT_FLOAT_EQ(material->get_mainTexOffset().y, 0.25f);
    // Without a renderer the frame raises.
    auto* bare = Add<Racing::TextureStepper>(Root("Bare"));
    // Stepping must be on for the renderer to be needed; the timer keeps its initial value here,
    // so no step has been made due by hand.
    bare->stepping = true;
    EXPECT_EQ(RaisedBy([&] { bare->Update(); }).rfind("System.NullReferenceException:", 0), 0u);
}

}  // namespace SceneUtilityTests
