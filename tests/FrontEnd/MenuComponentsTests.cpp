// orvane-test: game-scripts
// The menu screens' remaining scene components: animator triggers and the
// tweens that follow a button, the animator bool toggle, the rewarded-video
// button, the widget fade-in, the effects-muted audio source, the component
// cache and the persistent menu root.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrontEnd/FakeVideoAdService.h"
#include "FrontEnd/MenuSceneSupport.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ControllerBlocks.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/physics/BoxCollider.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/MeshRenderer.h"
#include "Scripts/FrontEnd/AnimatorBoolToggle.h"
#include "Scripts/FrontEnd/ComponentCache.h"
#include "Scripts/FrontEnd/EffectsMuteSource.h"
#include "Scripts/FrontEnd/MenuAnimatorControl.h"
#include "Scripts/FrontEnd/PersistentMenuRoot.h"
#include "Scripts/FrontEnd/RewardedVideoButton.h"
#include "Scripts/FrontEnd/WidgetFadeIn.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "tests/animation/animator/BoundAnimatorSupport.h"
#include "tests/scripthost/bindings/BindingTestSupport.h"

namespace MenuComponentsTests {

namespace OE = OrvaneEngine;
using RaceTests::Add;
using RaceTests::NewObject;
using RaceTests::Text;

// A tween that applies nothing: only its timing is looked at.
class MenuComponentsTestTween : public Pelk::PelkTweener {
public:
    // The body is empty so that playing the tween changes no widget. The registration at the end
    // of the file lists this method as the override.
    void OnUpdate(float, bool) {}
};

// CountReposition is a plain function with no object to count into, so the count lives at
// namespace scope. A test that reads it has to set it to zero first.
inline int repositions = 0;
void CountReposition() { ++repositions; }

// Adds builders for animators, tweens and buttons to the menu scene. The builders leave things
// idle, so a change seen later comes from the component under test.
class MenuComponents : public MenuSceneSupport::MenuScene {
protected:
    // The name goes to the base's temporary documents folder.
    MenuComponents() : MenuScene("menu-components") {}

    void TearDown() override
    {
        // The animator and the installed video service go before the base takes the scene down.
        // The service is installed globally, so without the reset it would still be there for the
        // next test.
        animator.Destroy();
        FrontEnd::InstallVideoAdService(nullptr);
        MenuScene::TearDown();
    }

    // An animator whose controller has the menu's triggers and bool.
    OE::Animator* MenuAnimator()
    {
        // The three triggers start off and the bool starts on (1.0). The bool's default agrees
        // with the toggle's own starting state, which the toggle test relies on before its first
        // flip.
        ControllerDescription description;
        description.parameters = {{FrontEnd::MenuAnimatorControl::kInTrigger, gaitwork::kTriggerType, 0.0f},
                                  {FrontEnd::MenuAnimatorControl::kOutTrigger, gaitwork::kTriggerType, 0.0f},
                                  {FrontEnd::MenuAnimatorControl::kPulseTrigger, gaitwork::kTriggerType, 0.0f},
                                  {FrontEnd::AnimatorBoolToggle::kBoolName, gaitwork::kBoolType, 1.0f}};
        // One idle state without transitions is enough to bind the controller. Nothing here
        // consumes a trigger, so one that is set can still be read afterwards.
        ControllerStateDescription idle;
        idle.name = "Idle";
        ControllerStateMachineDescription machine;
        machine.name = "Base";
        machine.states = {idle};
        description.stateMachines = {machine};
        description.layers = {ControllerLayerDescription{}};
        // The bound animator is kept in the fixture because ParameterOn reads its memory and
        // TearDown destroys it. A second call in one test would replace the first one before it is
        // destroyed, so call this once per test.
        animator = bound_animator_support::MakeBoundAnimator(description);
        return Script<OE::Animator>(animator.animator);
    }
    // The value of a bool or trigger parameter of MenuAnimator's.
    bool ParameterOn(const char* name)
    {
        // Reads the controller's memory directly. The name is hashed and matched against the
        // described parameters, and the match's m_Index, not the loop's i, gives the slot in
        // m_BoolValues. Triggers are stored there too, but a parameter of another type must not be
        // asked for.
        const auto& bound = animator.animator->GetBound();
        const gaitwork::ValueArrayConstant& described = *bound.controllerConstant->m_Values;
        for (uint32_t i = 0; i < described.m_Count; ++i) {
            if (described.m_ValueArray[i].m_ID == static_cast<uint32_t>(::Animator::StringToHash(name)))
                return bound.memory->m_ControllerMemory->m_Values->m_BoolValues[described.m_ValueArray[i].m_Index];
        }
        // A wrong name fails the test here, so the false returned below can't pass for a parameter
        // that is merely off.
        ADD_FAILURE() << "no parameter " << name;
        return false;
    }
    MenuComponentsTestTween* Tween(OE::GameObject* go)
    {
        // The tween starts disabled, so finding it enabled later shows that the component under
        // test played it.
        auto* tween = Add<MenuComponentsTestTween>(go);
        tween->duration = 1.0f;
        tween->set_enabled(false);
        return tween;
    }
    // A toolkit button on its own object; enabled needs its collider.
    Pelk::PelkButton* Button(const char* name)
    {
        // The collider is created natively and attached before the button, so it is already on the
        // object when the button's enabled state is set or read.
        OE::GameObject* go = Root(name);
        static_cast<::GameObject*>(go->nativeObject)
            ->AddComponentInternal(CreateSceneObject<BoxCollider>(ClassIDs::BoxCollider));
        return Add<Pelk::PelkButton>(go);
    }

    // Empty until MenuAnimator runs. TearDown calls Destroy on it in tests that build no animator
    // as well.
    bound_animator_support::BoundAnimator animator;
};

// Each row checks that its trigger is off before its operation runs. When the second row starts,
// TriggerIn has already run, so finding the out trigger off shows that TriggerIn left it alone.
TEST_F(MenuComponents, EachAnimatorOperationSetsItsOwnTrigger)
{
    struct Case {
        void (FrontEnd::MenuAnimatorControl::*operation)();
        const char* trigger;
    };
    const Case cases[] = {{&FrontEnd::MenuAnimatorControl::TriggerIn, FrontEnd::MenuAnimatorControl::kInTrigger},
                          {&FrontEnd::MenuAnimatorControl::TriggerOut, FrontEnd::MenuAnimatorControl::kOutTrigger},
                          {&FrontEnd::MenuAnimatorControl::TriggerPulse, FrontEnd::MenuAnimatorControl::kPulseTrigger}};
    auto* control = Add<FrontEnd::MenuAnimatorControl>(Root("Menu element"));
    control->animator = MenuAnimator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        EXPECT_FALSE(ParameterOn(c.trigger));
        (control->*c.operation)();
        EXPECT_TRUE(ParameterOn(c.trigger));
        // Reset by hand, since the idle state has no transition that would use the trigger up.
        control->animator->ResetTrigger(Text(c.trigger));
    }
    // A missing animator is tolerated here: the three operations must neither raise nor log. The
    // capture starts after the first loop, so it hears just these calls.
    control->animator = nullptr;
    ConsoleCapture console;
    for (const Case& c : cases)
        EXPECT_NO_THROW((control->*c.operation)()) << "no animator: skipped";
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

// The direction is the reverse of what one might expect: an enabled button gives -1 and a disabled
// one gives 1. In both cases the tweens must be started as well.
TEST_F(MenuComponents, TheTweensPlayBackWhileTheButtonIsEnabledAndForwardWhileNot)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        Pelk::PelkButton* button = Button(enabled ? "Enabled" : "Disabled");
        button->set_isEnabled(enabled);
        // If the button had not taken the state, the direction checks below would mean nothing, so
        // the test stops here.
        ASSERT_EQ(button->get_isEnabled(), enabled);
        // The control has to share the button's object, because FollowButtonState looks for the
        // button there.
        auto* control = Add<FrontEnd::MenuAnimatorControl>(button->get_gameObject());
        MenuComponentsTestTween* tweens[2] = {Tween(Root("First")), Tween(Root("Second"))};
        control->tweens = Array<Pelk::PelkTweener*>::New(2);
        for (uintptr_t i = 0; i < 2; ++i)
            (*control->tweens)[i] = tweens[i];
        control->FollowButtonState();
        for (MenuComponentsTestTween* tween : tweens) {
            EXPECT_TRUE(tween->get_enabled());
            EXPECT_EQ(tween->get_direction(), enabled ? -1 : 1);
        }
    }
}

// Covers the three sizes of input in turn: no array, an empty array and one tween. The first two
// return before the button is looked up, so the missing button matters only to the third.
TEST_F(MenuComponents, WithoutTweensTheButtonIsNotEvenLookedFor)
{
    auto* control = Add<FrontEnd::MenuAnimatorControl>(Root("No button"));
    EXPECT_NO_THROW(control->FollowButtonState());
    control->tweens = Array<Pelk::PelkTweener*>::New(0);
    EXPECT_NO_THROW(control->FollowButtonState());
    control->tweens = Array<Pelk::PelkTweener*>::New(1);
    (*control->tweens)[0] = Tween(Root("Tween"));
    EXPECT_THROW(control->FollowButtonState(), ScriptException) << "tweens, but no button on the object";
}

// The state runs true, true, false, true over the signals false, true, true. After each call the
// animator's bool must agree with the field.
TEST_F(MenuComponents, TheBoolToggleFlipsOnlyOnATrueSignal)
{
    auto* toggle = Add<FrontEnd::AnimatorBoolToggle>(Root("Toggle"));
    EXPECT_TRUE(toggle->state) << "starts true";
    toggle->animator = MenuAnimator();
    const char* name = FrontEnd::AnimatorBoolToggle::kBoolName;
    toggle->Flip(false);
    EXPECT_TRUE(toggle->state);
    // No flip has written the parameter yet, so this value is the controller's default of 1.0.
    EXPECT_TRUE(ParameterOn(name));
    toggle->Flip(true);
    EXPECT_FALSE(toggle->state);
    EXPECT_FALSE(ParameterOn(name));
    toggle->Flip(true);
    EXPECT_TRUE(toggle->state);
    EXPECT_TRUE(ParameterOn(name));

    // Without an animator a false signal still returns quietly, as it does not reach the animator,
    // while a true one raises. This differs from MenuAnimatorControl, which skips a missing
    // animator.
    toggle->animator = nullptr;
    EXPECT_NO_THROW(toggle->Flip(false));
    EXPECT_THROW(toggle->Flip(true), ScriptException);
}

TEST_F(MenuComponents, TheVideoButtonShowsWhileAVideoIsReadyAndRelaysTheTableOnChange)
{
    // The test keeps its own pointer to the service, so it can change the answer between updates
    // after the service is installed.
    auto service = std::make_shared<FakeVideoAdServiceSupport::FakeVideoAdService>();
    service->ready = false;
    FrontEnd::InstallVideoAdService(service);
    OE::GameObject* go = Root("Video offer");
    auto* offer = Add<FrontEnd::RewardedVideoButton>(go);
    ASSERT_NE(offer->texts, nullptr);
    // Both checks are fatal because the loop below indexes four entries.
    ASSERT_EQ(offer->texts->Count(), 4);
    for (uintptr_t i = 0; i < 4; ++i)
        EXPECT_EQ(ScriptString::ToUtf8((*offer->texts)[i]), FrontEnd::RewardedVideoButton::kTexts[i]);
    // The table is a child of the offer and the button a child of the table, so hiding the button
    // leaves the offer and its Update in place.
    offer->layout = Add<Pelk::PelkTable>(NewObject("Table", go));
    offer->layout->repositioned = Pelk::PelkTable::OnReposition::New(&CountReposition);
    offer->button = NewObject("Button", offer->layout->get_gameObject());
    repositions = 0;

    // The repositions value is the running total after the step, not the number of layouts in that
    // step.
    struct Step {
        bool ready;
        bool shown;
        int repositions;
    };
    // The button starts out active, so the first false hides it and counts 1. The repeated false
    // changes nothing, the first true shows it and counts 2, the repeated true changes nothing,
    // and the last false counts 3.
    for (const Step& step : {Step{false, false, 1}, Step{false, false, 1}, Step{true, true, 2}, Step{true, true, 2},
                             Step{false, false, 3}}) {
        service->ready = step.ready;
        offer->Update();
        EXPECT_EQ(offer->button->get_activeSelf(), step.shown) << step.repositions;
        EXPECT_EQ(repositions, step.repositions) << "the table is laid out again only on a change";
    }
}

// Start applies the alpha in both passes. OnEnable then does so again, and plays the tween, only
// in the pass with replayOnEnable set.
TEST_F(MenuComponents, TheFadeInPresetsItsAlphaAndReplaysItsTweenOnlyWhenAsked)
{
    for (const bool replay : {false, true}) {
        SCOPED_TRACE(replay);
        OE::GameObject* go = Root(replay ? "Replaying" : "Once");
        auto* sprite = Add<Pelk::PelkSprite>(go);
        MenuComponentsTestTween* tween = Tween(go);
        // Placed well into its run, so a replay from the start can be told from one that resumes:
        // resuming would leave the factor near 0.7, not under 0.1.
        tween->set_tweenFactor(0.7f);
        auto* fade = Add<FrontEnd::WidgetFadeIn>(go);
        fade->startAlpha = 0.25f;
        fade->replayOnEnable = replay;
        fade->Start();
        EXPECT_FLOAT_EQ(sprite->get_alpha(), 0.25f);

        // Stands for a finished fade. Without it the alpha would still be 0.25 and OnEnable's
        // effect could not be seen.
        sprite->set_alpha(1.0f);
        fade->OnEnable();
        EXPECT_FLOAT_EQ(sprite->get_alpha(), replay ? 0.25f : 1.0f);
        EXPECT_EQ(tween->get_enabled(), replay);
        if (replay) {
            EXPECT_EQ(tween->get_direction(), 1);
            EXPECT_LT(tween->get_tweenFactor(), 0.1f) << "played from its start";
        }
    }
    // Start needs a widget on its own object and raises when there is none.
    auto* bare = Add<FrontEnd::WidgetFadeIn>(Root("No widget"));
    EXPECT_THROW(bare->Start(), ScriptException);
}

TEST_F(MenuComponents, TheSourceIsMutedExactlyWhenTheEffectsAreOff)
{
    struct Case {
        float effectsVolume;
        bool muted;
    };
    // A volume of 0.1 already counts as off while 0.5 does not, so the check is not a plain
    // comparison with zero.
    for (const Case& c : {Case{1.0f, false}, Case{0.5f, false}, Case{0.1f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.effectsVolume);
        save->effectsVolume = c.effectsVolume;
        OE::GameObject* go = Root("Click sound");
        auto* source = go->AddComponent<OE::AudioSource>();
        // Set to the opposite of the expected value, so Start has to write the flag in both
        // directions; a Start that did nothing would fail every row.
        source->set_mute(!c.muted);
        Add<FrontEnd::EffectsMuteSource>(go)->Start();
        EXPECT_EQ(source->get_mute(), c.muted);
    }
    EXPECT_THROW(Add<FrontEnd::EffectsMuteSource>(Root("Silent"))->Start(), ScriptException);
}

TEST_F(MenuComponents, TheCacheKeepsItsObjectsRendererFromWake)
{
    OE::GameObject* go = Root("Drawn");
    // The renderer must be on the object before the cache is added, since the cache looks for it
    // once, while being added.
    auto* renderer = static_cast<OE::MeshRenderer*>(go->AddComponent(TypeOf<OE::MeshRenderer>()));
    auto* cache = Add<FrontEnd::ComponentCache>(go);
    EXPECT_EQ(cache->cachedRenderer, renderer) << "taken as it woke";
    auto* empty = Add<FrontEnd::ComponentCache>(Root("Undrawn"));
    EXPECT_FALSE(OE::Object::op_Implicit(empty->cachedRenderer));
}

// Adding the component is enough to run the check: the second root finds an instance and destroys
// its own object before Add returns. The local pointer stays non-null, which is why op_Implicit is
// used to ask whether the object still lives.
TEST_F(MenuComponents, ASecondMenuRootDestroysItsOwnObject)
{
    OE::GameObject* first = Root("Menu root");
    auto* root = Add<FrontEnd::PersistentMenuRoot>(first);
    EXPECT_EQ(FrontEnd::PersistentMenuRoot::get_Instance(), root);
    OE::GameObject* second = Root("Menu root again");
    Add<FrontEnd::PersistentMenuRoot>(second);
    EXPECT_FALSE(OE::Object::op_Implicit(second));
    EXPECT_TRUE(OE::Object::op_Implicit(first));
    EXPECT_EQ(FrontEnd::PersistentMenuRoot::get_Instance(), root);
    // The surviving root is destroyed by the test itself and not left to the fixture.
    OE::Object::DestroyImmediate(first);
}

}  // namespace MenuComponentsTests

// Registers the tween with the script runtime under its base class. It stands outside the
// namespace, so both names are written in full.
ORVANE_SCRIPT_CLASS(MenuComponentsTests::MenuComponentsTestTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate));
