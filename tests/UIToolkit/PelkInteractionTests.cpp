// orvane-test: game-scripts
// The small interaction components: the typewriter's pauses, fading and
// restart; the event trigger's lists and its guard against nesting; event
// forwarding; play tween's directions and deactivation after a finish; the
// saved option over a slider, a toggle group and a shared derived key; the
// sound volume; and the animated alpha, colour and widget copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManualHostClock.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "ScriptRuntime/ScriptException.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/UIToolkit/Controls/PelkAnimatedAlpha.h"
#include "Scripts/UIToolkit/Controls/PelkAnimatedColor.h"
#include "Scripts/UIToolkit/Controls/PelkAnimatedWidget.h"
#include "Scripts/UIToolkit/Controls/PelkEventTrigger.h"
#include "Scripts/UIToolkit/Controls/PelkForwardEvents.h"
#include "Scripts/UIToolkit/Controls/PelkPlayTween.h"
#include "Scripts/UIToolkit/Controls/PelkSavedOption.h"
#include "Scripts/UIToolkit/Controls/PelkSlider.h"
#include "Scripts/UIToolkit/Controls/PelkSoundVolume.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"
#include "Scripts/UIToolkit/Controls/PelkTypewriterEffect.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "TemporaryFolder.h"
#include "UIToolkit/PelkTestFont.h"
#include "UIToolkit/PelkTestScene.h"

namespace PelkInteractionTests {

namespace OE = OrvaneEngine;
using namespace Pelk;
using RaceTests::Add;
using RaceTests::NewObject;
using RaceTests::Text;

// A null string turns into visible text, so a failed comparison prints it and no conversion is
// tried on null.
std::string Utf8(ScriptString* s) { return s == nullptr ? "<null>" : ScriptString::ToUtf8(s); }

// The handlers are lambdas without captures and cannot reach the fixture, so they all write to
// this one log. It outlives each test; SetUp empties it, and tests that loop over cases clear it
// themselves.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Frames of exact length on the real-time clock, starting components as the
// player loop does.
class Interaction : public PelkTestScene::DeviceScene {
protected:
    void SetUp() override
    {
        DeviceScene::SetUp();
        // The documents folder is pointed at this test's temporary folder before the preferences
        // are wiped, so that the wipe and later saves use that folder.
        SetDocumentsFolder(CoreString(prefs.Path().c_str()));
        OE::PlayerPrefs::DeleteAll();
        Heard().clear();
        // Time is reset and run through a few frames before the interface root exists, so
        // components under test never see the start-up frames.
        time->ResetTime();
        time->AdvanceFrame();
        time->AdvanceFrame();
        Step(0.25);
        top = Root("Interface");
        Add<UIPanel>(top);
    }
    // The clock moves first, so the delayed calls and the frame both see the new time. The delayed
    // calls run before the frame.
    void Step(double seconds)
    {
        clock.Advance(seconds);
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        Frame();
    }
    // Callers put a plus sign before their lambda, which turns it into a plain function pointer;
    // that pointer is what the handler is built from.
    template <class F>
    static EventDelegate::Handler* Note(F function)
    {
        return EventDelegate::Handler::New(function);
    }

    ManualHostClock clock;
    TemporaryFolder prefs;
    OE::GameObject* top = nullptr;
};

// ---- Typewriter ----

class Typewriter : public Interaction {
protected:
    // Each call replaces the remembered label, so Shown and the checks look at the newest one. Ten
    // characters a second makes a character due each 0.1 s.
    PelkTypewriterEffect* Type(const char* text)
    {
        label = Add<UILabel>(NewObject("Label", top));
        label->set_bitmapFont(PelkTestFont::MaterialFont(Root("Font")));
        label->set_overflowMethod(UILabel::Overflow::GrowBoth);
        label->set_text(Text(text));
        auto* effect = Add<PelkTypewriterEffect>(label->get_gameObject());
        effect->charsPerSecond = 10;
        // The handler also records whether the effect was set as the current one during the call;
        // if it was not, the log reads "none" and the comparison fails.
        EventDelegate::Add(effect->onFinished, Note(+[] {
                               Heard().push_back(PelkTypewriterEffect::current == nullptr ? "none" : "finished");
                           }));
        return effect;
    }
    // How many characters are shown after the first frame, then after each
    // further quarter second until the effect is done (or 40 of them).
    std::vector<size_t> Shown(PelkTypewriterEffect* effect)
    {
        std::vector<size_t> counts;
        // The limit of 40 steps ends the loop even if the effect never finishes. The size of the
        // label's text equals the number of characters shown only while no fade or hidden-text
        // tags are added.
        for (int i = 0; i < 40 && effect->get_isActive(); ++i) {
            Step(i == 0 ? 0.1 : 0.25);
            counts.push_back(label->get_text()->View().size());
        }
        return counts;
    }
    UILabel* label = nullptr;
};

// Counted from the first frame, the later ones fall at 0.25, 0.5 and 0.75 s. For "a. b" the
// characters are due at 0, 0.1, 0.45 and 0.55 s, giving 1, 2, 3, 4. "1.5x" has no pause, so its
// characters are due at 0, 0.1, 0.2 and 0.3 s, giving 1, 3, 4.
TEST_F(Typewriter, SentenceEndsPauseNumbersAndInnerDotsDoNot)
{
    struct Case {
        const char* text;
        std::vector<size_t> counts;
    } cases[] = {
        // 0.1 s a character, 0.25 s more after a sentence end: characters
        // appear at 0, 0.1, 0.45 and 0.55 s; without the pause at 0.2, 0.3.
        {"a. b", {1, 2, 3, 4}},
        {"1.5x", {1, 3, 4}},
        // The inner dots pause nothing.
        {"ab...", {1, 3, 5}},
    };
    for (const Case& c : cases) {
        Heard().clear();
        PelkTypewriterEffect* effect = Type(c.text);
        effect->delayOnPeriod = 0.25f;
        EXPECT_EQ(Shown(effect), c.counts) << c.text;
        EXPECT_EQ(Heard(), (std::vector<std::string>{"finished"})) << c.text;
        // Without this the old label would stay in the scene while the next case steps its frames.
        OE::Object::DestroyImmediate(label->get_gameObject());
    }
}

TEST_F(Typewriter, ResetMidRunFinishesTheOldRunThenTypesAgain)
{
    PelkTypewriterEffect* effect = Type("hello");
    Step(0.1);
    // The first frame shows "h"; 0.15 s later the second character, due at 0.1 s, is out and the
    // third, due at 0.2 s, is not.
    Step(0.15);
    ASSERT_EQ(Utf8(label->get_text()), "he");
    // The reset first completes the old run, which calls the finish handlers once, and then shows
    // the first character at once, without waiting for a frame. Finishing the new run adds the
    // second call.
    effect->ResetToBeginning();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"finished"}));
    EXPECT_TRUE(effect->get_isActive());
    EXPECT_EQ(Utf8(label->get_text()), "h") << "restarted from the first character";
    effect->Finish();
    EXPECT_EQ(Utf8(label->get_text()), "hello");
    EXPECT_EQ(Heard().size(), 2u);
}

TEST_F(Typewriter, FadedPiecesCarryTheirAlphaAndTheFullSizeIsKept)
{
    PelkTypewriterEffect* effect = Type("abcd");
    effect->fadeInTime = 0.2f;
    effect->keepFullDimensions = true;
    Step(0.1);
    // Half faded in after its first frame, the rest kept hidden.
    EXPECT_EQ(Utf8(label->get_text()), "[" + Utf8(PelkText::EncodeAlpha(0.5f)) + "]a[00]bcd");
    // Ten steps make 1.5 s, well past the four characters and the last 0.2 s fade. The alpha tag
    // of the finished letters is gone, but the tag that hides the rest stays at the end, with
    // nothing after it.
    for (int i = 0; i < 10; ++i)
        Step(0.15);
    EXPECT_EQ(Utf8(label->get_text()), "abcd[00]");
    EXPECT_FALSE(effect->get_isActive());
    EXPECT_EQ(Heard().size(), 1u);
}

// ---- Event trigger and forwarding ----

PelkEventTrigger* s_Second = nullptr;

// The release handler sends a click to the second trigger while the first is still running its
// list. The second must then stay silent, so the log holds "release" alone. Once the first is
// done, the current trigger is null again and a direct click gets through.
TEST_F(Interaction, TheTriggerRunsTheReleaseListOnReleaseAndBlocksNestedTriggers)
{
    auto* first = Add<PelkEventTrigger>(NewObject("First", top));
    s_Second = Add<PelkEventTrigger>(NewObject("Second", top));
    EventDelegate::Add(first->onPress, Note(+[] { Heard().push_back("press"); }));
    EventDelegate::Add(first->onRelease, Note(+[] {
                           Heard().push_back("release");
                           s_Second->get_gameObject()->SendMessage(Text("OnClick"));
                       }));
    EventDelegate::Add(s_Second->onClick, Note(+[] { Heard().push_back("second click"); }));
    first->OnPress(false);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"release"}));
    EXPECT_EQ(PelkEventTrigger::current, nullptr);
    s_Second->OnClick();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"release", "second click"}));
}

// Logs what reaches the target. The delta is cut to a whole number because the text of a float
// would read "3.000000".
struct Receiver : OE::ScriptBehaviour {
    void OnScroll(float delta) { Heard().push_back("scroll " + std::to_string(static_cast<int>(delta))); }
    void OnPress(bool down) { Heard().push_back(down ? "press" : "release"); }
};

}  // namespace PelkInteractionTests

// The registration stands at global scope with the full class name, so the test namespace is
// closed before it and opened again after it. It lists the methods that messages reach by name.
ORVANE_SCRIPT_CLASS(PelkInteractionTests::Receiver, OrvaneEngine::ScriptBehaviour, METHOD(OnScroll), METHOD(OnPress));

namespace PelkInteractionTests {

TEST_F(Interaction, ForwardingSendsOnlyChosenMessagesToALiveTarget)
{
    auto* forward = Add<PelkForwardEvents>(NewObject("Source", top));
    forward->onScroll = true;
    // No target is set yet, so this call must do nothing; the log later holds just one scroll.
    forward->OnScroll(3.0f);
    OE::GameObject* target = NewObject("Target", top);
    Add<Receiver>(target);
    forward->target = target;
    forward->OnScroll(3.0f);
    // The receiver has an OnPress, but only scrolling was switched on, so this press must not
    // arrive.
    forward->OnPress(true);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"scroll 3"}));
    OE::Object::DestroyImmediate(target);
    forward->OnScroll(3.0f);
    EXPECT_EQ(Heard().size(), 1u);
}

// ---- Play tween ----

TEST_F(Interaction, PlayTweenDeactivatesOnlyAfterAReverseFinishAndWaitsForRunningTweens)
{
    OE::GameObject* panel = NewObject("Panel", top);
    auto* quick = Add<PelkTweenScale>(panel);
    quick->duration = 0.2f;
    // Both tweens start switched off, so nothing moves until the button plays them.
    quick->set_enabled(false);
    auto* slow = Add<PelkTweenScale>(NewObject("Child", panel));
    slow->duration = 0.6f;
    slow->set_enabled(false);
    auto* play = Add<PelkPlayTween>(NewObject("Button", top));
    play->tweenTarget = panel;
    play->includeChildren = true;
    play->disableWhenFinished = DisableCondition::DisableAfterReverse;
    // The handler runs once for a whole play, not once for each tween: two tweens played forward
    // leave a single entry in the log.
    EventDelegate::Add(play->onFinished, Note(+[] { Heard().push_back("finished"); }));
    Step(0.1);

    play->OnClick();
    for (int i = 0; i < 10; ++i)
        Step(0.1);
    EXPECT_TRUE(panel->get_activeSelf()) << "a forward finish keeps it";
    EXPECT_EQ(Heard(), (std::vector<std::string>{"finished"}));

    // Played in reverse, the quick tween ends after 0.2 s and the slow one after 0.6 s. At 0.4 s
    // one still runs, so the panel must stay active; six more steps reach 1.0 s, when both are
    // done and the panel is switched off.
    play->Play(false);
    for (int i = 0; i < 4; ++i)
        Step(0.1);
    EXPECT_FALSE(quick->get_enabled());
    EXPECT_TRUE(slow->get_enabled());
    EXPECT_TRUE(panel->get_activeSelf()) << "one tween still runs";
    for (int i = 0; i < 6; ++i)
        Step(0.1);
    EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"finished", "finished"}));
}

TEST_F(Interaction, PlayTweenReversePlaysBackwardsAndAMissingTargetIsActivatedFirst)
{
    OE::GameObject* panel = NewObject("Panel", top);
    auto* tween = Add<PelkTweenScale>(panel);
    tween->set_enabled(false);
    panel->SetActive(false);
    auto* play = Add<PelkPlayTween>(NewObject("Button", top));
    play->tweenTarget = panel;
    play->playDirection = PelkPlayTween::Direction::Reverse;
    play->OnClick();
    EXPECT_FALSE(panel->get_activeSelf()) << "DoNothing leaves an inactive target";
    play->ifDisabledOnPlay = EnableCondition::EnableThenPlay;
    play->OnClick();
    EXPECT_TRUE(panel->get_activeSelf());
    // A click normally plays forwards; the Reverse setting turns that into direction -1, also when
    // the click had to activate the target first.
    EXPECT_EQ(tween->get_direction(), -1);
}

// ---- Saved option and sound volume ----

TEST_F(Interaction, ASteppedSliderRestoresTheSteppedValueAndWritesItBack)
{
    OE::GameObject* go = NewObject("Volume", top);
    // The object stays inactive while its parts are added and the stored value is written, so the
    // restore on activation finds everything in place.
    go->SetActive(false);
    auto* slider = Add<PelkSlider>(go);
    slider->stepCount = 3;
    auto* saved = Add<PelkSavedOption>(go);
    OE::PlayerPrefs::SetFloat(saved->get_key(), 0.37f);
    go->SetActive(true);
    // Three steps allow 0, 0.5 and 1. The stored 0.37 is 0.74 of a step, which rounds to 1 and so
    // to 0.5, and the stored value is replaced by that.
    EXPECT_FLOAT_EQ(slider->get_value(), 0.5f);
    EXPECT_FLOAT_EQ(OE::PlayerPrefs::GetFloat(saved->get_key()), 0.5f);
}

TEST_F(Interaction, SavedOptionsWithoutKeysShareTheObjectsNameAndAGroupSavesOnDisable)
{
    auto* a = Add<PelkSavedOption>(NewObject("Difficulty", top));
    // This object has another parent but the same name, and without a key of its own the option
    // uses just the name, so the two share one saved value.
    auto* b = Add<PelkSavedOption>(NewObject("Difficulty", Root("Other")));
    EXPECT_EQ(Utf8(a->get_key()), Utf8(b->get_key()));
    a->keyName = Text("own");
    EXPECT_EQ(Utf8(a->get_key()), "own");

    OE::GameObject* group = NewObject("Group", top);
    group->SetActive(false);
    std::vector<PelkToggle*> toggles;
    for (const char* name : {"Easy", "Hard"}) {
        auto* toggle = Add<PelkToggle>(NewObject(name, group));
        toggle->group = 1;
        toggles.push_back(toggle);
    }
    auto* saved = Add<PelkSavedOption>(group);
    // A group is saved as the name of the chosen toggle's object, so "Hard" selects the second
    // toggle when the group is activated.
    OE::PlayerPrefs::SetString(saved->get_key(), Text("Hard"));
    group->SetActive(true);
    Step(0.1);
    EXPECT_FALSE(toggles[0]->get_value());
    EXPECT_TRUE(toggles[1]->get_value());
    toggles[0]->set_value(true);
    // Deactivating the group is what writes the new choice; it is not read back before that.
    group->SetActive(false);
    EXPECT_EQ(Utf8(OE::PlayerPrefs::GetString(saved->get_key())), "Easy");
}

TEST_F(Interaction, TheSoundVolumeFollowsTheSlider)
{
    PelkTools::set_soundVolume(0.25f);
    OE::GameObject* go = NewObject("Sound", top);
    go->SetActive(false);
    auto* slider = Add<PelkSlider>(go);
    Add<PelkSoundVolume>(go);
    go->SetActive(true);
    // The link works both ways: on activation the slider takes over the current volume, and later
    // a change of the slider sets the volume.
    EXPECT_FLOAT_EQ(slider->get_value(), 0.25f);
    Step(0.1);
    slider->set_value(0.75f);
    EXPECT_FLOAT_EQ(PelkTools::get_soundVolume(), 0.75f);
}

// ---- Animated alpha, colour and widget ----

TEST_F(Interaction, AnimatedValuesAreCopiedRoundedAndTheWidgetIsFoundAgainOnEnable)
{
    OE::GameObject* go = NewObject("Animated", top);
    auto* widget = Add<PelkWidget>(go);
    auto* panel = Add<UIPanel>(go);
    auto* alpha = Add<PelkAnimatedAlpha>(go);
    alpha->alpha = 0.5f;
    auto* size = Add<PelkAnimatedWidget>(go);
    size->width = 10.5f;
    size->height = 11.5f;
    Step(0.1);
    EXPECT_FLOAT_EQ(widget->get_alpha(), 0.5f);
    EXPECT_FLOAT_EQ(panel->get_alpha(), 0.5f);
    // Halves go to the even number: 10.5 gives 10 and 11.5 gives 12. Rounding halves up would give
    // 11 and 12, cutting them off 10 and 11.
    EXPECT_EQ(widget->get_width(), 10);
    EXPECT_EQ(widget->get_height(), 12);

    auto* color = Add<PelkAnimatedColor>(go);
    color->color = OE::Color(1.0f, 0.0f, 0.0f, 1.0f);
    Step(0.1);
    EXPECT_FLOAT_EQ(widget->get_color().g, 0.0f);

    OE::GameObject* bare = NewObject("Bare", top);
    bare->SetActive(false);
    auto* lonely = Add<PelkAnimatedColor>(bare);
    auto* lonelySize = Add<PelkAnimatedWidget>(bare);
    // Called by hand because the inactive object gets no frames. The size copier puts up with a
    // missing widget, while the colour copier throws.
    lonelySize->LateUpdate();
    EXPECT_THROW(lonely->LateUpdate(), ScriptException) << "the colour needs its widget";

    OE::Object::DestroyImmediate(widget);
    auto* replacement = Add<PelkWidget>(go);
    // Switching the component off and on makes it look for its widget again, and it copies the
    // alpha right then: no frame passes before the check.
    alpha->set_enabled(false);
    alpha->set_enabled(true);
    EXPECT_FLOAT_EQ(replacement->get_alpha(), 0.5f);
}

}  // namespace PelkInteractionTests
