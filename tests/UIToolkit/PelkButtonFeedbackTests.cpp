// orvane-test: game-scripts
// The button feedback components (scale, offset and rotation tweens on
// hover and press, the snap back on disable, the legacy key links, the
// message sender), the play-sound component's triggers and the image
// button's enabled state.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkButtonActivate.h"
#include "Scripts/UIToolkit/Controls/PelkButtonKeys.h"
#include "Scripts/UIToolkit/Controls/PelkButtonMessage.h"
#include "Scripts/UIToolkit/Controls/PelkButtonOffset.h"
#include "Scripts/UIToolkit/Controls/PelkButtonRotation.h"
#include "Scripts/UIToolkit/Controls/PelkButtonScale.h"
#include "Scripts/UIToolkit/Controls/PelkImageButton.h"
#include "Scripts/UIToolkit/Controls/PelkPlaySound.h"
#include "Scripts/UIToolkit/Controls/PelkTweenPosition.h"
#include "Scripts/UIToolkit/Controls/PelkTweenRotation.h"
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTweenScene.h"
#include "sound/AudioTestSupport.h"

namespace PelkButtonFeedbackTests {

using namespace RaceTests;
namespace OE = OrvaneEngine;
using OE::Vector3;
using Pelk::PelkTweener;
using Pelk::UICamera;
using Scheme = UICamera::InputScheme;

// Who heard the message, with which sender.
std::vector<std::pair<OE::GameObject*, OE::GameObject*>> heard;

// Stands at the receiving end of PelkButtonMessage. It notes its own object with the sender, so a
// test can check who was reached, in which order and how often.
class Receiver : public OE::ScriptBehaviour {
public:
    void Poke(OE::GameObject* sender) { heard.emplace_back(get_gameObject(), sender); }
};

class FeedbackScene : public PelkTweenScene::TweenScene {
protected:
    // The camera's scheme, hit object and selection are static, and heard is a global, so all of
    // them outlive a test; each test starts from a mouse that points at nothing.
    void SetUp() override
    {
        TweenScene::SetUp();
        heard.clear();
        UICamera::activeScheme = Scheme::MouseInput;
        UICamera::rayHitObject = nullptr;
        UICamera::SetSelectedObject(nullptr);
    }
    void TearDown() override
    {
        // Cleared before the scene goes, so that the static pointer to this test's button is not
        // left for a later test.
        UICamera::rayHitObject = nullptr;
        UICamera::activeScheme = Scheme::MouseInput;
        TweenScene::TearDown();
    }
};

TEST_F(FeedbackScene, TheScaleTweensToHoverPressAndBackByScheme)
{
    OE::GameObject* go = Root("Button");
    auto* feedback = Add<Pelk::PelkButtonScale>(go);
    struct Step {
        const char* event;
        bool pointed;  // the pointer is still on the control
        Scheme scheme;
        float expected;
    };
    // Hover grows the button to 1.1 and a press brings it to 1.05. A release returns to 1.1 only
    // if the mouse is still on the control; with the pointer gone, or with touch even while
    // pointed at, it returns to the rest size 1.0.
    const Step steps[] = {
        {"hover", true, Scheme::MouseInput, 1.1f},   {"press", true, Scheme::MouseInput, 1.05f},
        {"release", true, Scheme::MouseInput, 1.1f}, {"press", true, Scheme::MouseInput, 1.05f},
        {"release", false, Scheme::MouseInput, 1.0f}, {"press", true, Scheme::TouchInput, 1.05f},
        {"release", true, Scheme::TouchInput, 1.0f},  {"unhover", false, Scheme::MouseInput, 1.0f},
    };
    for (const Step& s : steps)
    {
        // Scheme and hit object must be in place before the event, because the release decides by
        // them which size to go to.
        UICamera::activeScheme = s.scheme;
        UICamera::rayHitObject = s.pointed ? go : nullptr;
        const std::string event = s.event;
        if (event == "hover" || event == "unhover")
            feedback->OnHover(event == "hover");
        else
            feedback->OnPress(event == "press");
        auto* tween = go->GetComponent<Pelk::PelkTweenScale>();
        ASSERT_NE(tween, nullptr);
        // The tween's target is compared, not the current scale, so no time has to pass between
        // the steps.
        ExpectNear(tween->to, Vector3(s.expected, s.expected, s.expected));
        EXPECT_FLOAT_EQ(tween->duration, 0.2f) << s.event;
        EXPECT_EQ(tween->method, PelkTweener::Method::EaseInOut) << s.event;
    }
}

TEST_F(FeedbackScene, TheOffsetMovesOnPressOnlyAndDisablingSnapsBack)
{
    OE::GameObject* go = Root("Button");
    go->get_transform()->set_localPosition(Vector3(10, 20, 0));
    auto* feedback = Add<Pelk::PelkButtonOffset>(go);
    feedback->OnHover(true);
    auto* tween = go->GetComponent<Pelk::PelkTweenPosition>();
    // Hovering starts a tween too, but its target is the rest position itself.
    ExpectNear(tween->to, Vector3(10, 20, 0));
    feedback->OnPress(true);
    // The press offset is added to the rest position: 10 + 2 and 20 - 2.
    ExpectNear(tween->to, Vector3(12, 18, 0));
    // Leaves the tween part of the way, so that the snap back has a distance to cover and a
    // running tween to stop.
    Tick(0.1);
    EXPECT_NE(go->get_transform()->get_localPosition().x, 10.0f) << "half way";
    // Disabling puts the button back at once, without a further tick, and switches the tween off;
    // a tween still running would carry it away from its rest position again.
    feedback->set_enabled(false);
    ExpectNear(go->get_transform()->get_localPosition(), Vector3(10, 20, 0));
    EXPECT_FALSE(tween->get_enabled());
}

TEST_F(FeedbackScene, TheRotationCombinesRestThenThePressedAngles)
{
    OE::GameObject* go = Root("Button");
    go->get_transform()->set_localRotation(OE::Quaternion::FromEulerDegrees(0, 0, 30));
    auto* feedback = Add<Pelk::PelkButtonRotation>(go);
    feedback->pressedEuler = Vector3(0, 0, 15);
    feedback->OnPress(true);
    auto* tween = go->GetComponent<Pelk::PelkTweenRotation>();
    // 30 degrees at rest and 15 pressed, both about z, make 45. The tolerance allows for the way
    // through quaternions and back to angles.
    EXPECT_NEAR(tween->to.z, 45.0f, 1e-3f);
}

TEST_F(FeedbackScene, LegacyKeyLinksMoveOnlyIntoEmptyLinks)
{
    OE::GameObject* go = Root("Keys");
    // The old links are moved when the component becomes active, so the object is kept inactive
    // until they are all filled in.
    go->SetActive(false);
    auto* keys = Add<Pelk::PelkButtonKeys>(go);
    auto* up = Add<Pelk::PelkButtonKeys>(Root("Legacy up"));
    auto* down = Add<Pelk::PelkButtonKeys>(Root("Legacy down"));
    OE::GameObject* own = Root("Own up");
    keys->onUp = own;
    keys->legacyUpTarget = up;
    keys->legacyDownTarget = down;
    go->SetActive(true);
    EXPECT_EQ(keys->onUp, own);
    EXPECT_EQ(keys->legacyUpTarget, up) << "the navigation already had an up link";
    EXPECT_EQ(keys->onDown, down->get_gameObject());
    // The down link was empty, so the object moved there and the old field was cleared, while the
    // up link's old field above stays as it was.
    EXPECT_EQ(keys->legacyDownTarget, nullptr);
    // Becoming active also enters the component in the static navigation list.
    EXPECT_TRUE(Pelk::PelkKeyNavigation::GetList()->Contains(keys));
}

TEST_F(FeedbackScene, TheMessageReachesEachActiveObjectOfTheSubtreeOnce)
{
    OE::GameObject* sender = Root("Sender");
    OE::GameObject* target = Root("Target");
    OE::GameObject* child = NewObject("Child", target);
    OE::GameObject* hidden = NewObject("Hidden", target);
    for (OE::GameObject* go : {target, child, hidden})
        Add<Receiver>(go);
    // Switched off only after it has its receiver, so that its silence comes from being inactive
    // and not from having nothing to call.
    hidden->SetActive(false);
    auto* message = Add<Pelk::PelkButtonMessage>(sender);
    message->target = target;
    message->messageName = Text("Poke");
    message->includeChildren = true;
    message->OnHover(true);
    EXPECT_TRUE(heard.empty()) << "the trigger is Click";
    message->OnClick();
    // Three objects have a receiver and two answer, the parent before its child.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, target);
    EXPECT_EQ(heard[1].first, child);
    EXPECT_EQ(heard[0].second, sender);
    // Without includeChildren only the target; without a name nothing.
    heard.clear();
    message->includeChildren = false;
    message->OnClick();
    EXPECT_EQ(heard.size(), 1u);
    message->messageName = nullptr;
    message->OnClick();
    // Still the one entry from the click before: a null message name sends nothing.
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(FeedbackScene, ActivateSwitchesItsTargetTree)
{
    OE::GameObject* target = Root("Target");
    auto* activate = Add<Pelk::PelkButtonActivate>(Root("Button"));
    activate->target = target;
    activate->makeActive = false;
    activate->OnClick();
    EXPECT_FALSE(target->get_activeSelf());
    activate->target = nullptr;
    // Passes by returning: a click without a target must not reach through the null pointer.
    activate->OnClick();  // no target: nothing
}

// ---- Play sound ----

class SoundScene : public FeedbackScene {
protected:
    void SetUp() override
    {
        FeedbackScene::SetUp();
        MakeSilentAudioManager();
        clip = Script<OE::AudioClip>(MakeToneClip(false));
    }
    // Whether the call tried to play the clip.
    template <class F>
    bool Plays(F call)
    {
        // Both statics are reset before the call: with lastSound null, an earlier play of the same
        // clip cannot count as this one, and the time lies far enough back that the call is not
        // taken for a quick repeat.
        Pelk::PelkTools::lastSound = nullptr;
        Pelk::PelkTools::lastSoundTime = -1000.0f;
        call();
        return Pelk::PelkTools::lastSound == clip;
    }
    // Several of these can sit on one object. The tests call each component directly, so only the
    // one under test reacts.
    Pelk::PelkPlaySound* Sound(OE::GameObject* go, Pelk::PelkPlaySound::Trigger trigger)
    {
        auto* sound = Add<Pelk::PelkPlaySound>(go);
        sound->audioClip = clip;
        sound->trigger = trigger;
        return sound;
    }
    OE::AudioClip* clip = nullptr;
};

TEST_F(SoundScene, AHoverSoundPlaysOncePerEdgeAndSelectionSoundsLikeHover)
{
    auto* sound = Sound(Root("Hover"), Pelk::PelkPlaySound::Trigger::OnMouseOver);
    EXPECT_TRUE(Plays([&] { sound->OnHover(true); }));
    EXPECT_FALSE(Plays([&] { sound->OnHover(true); })) << "the second hover is no new edge";
    // Ending the hover is silent, but it readies the component for a new edge, which the
    // controller selection below needs in order to sound.
    EXPECT_FALSE(Plays([&] { sound->OnHover(false); }));
    EXPECT_FALSE(Plays([&] { sound->OnSelect(true); })) << "a mouse selection plays nothing";
    // Only the scheme changes from the line before, so the scheme alone decides that the same
    // selection now plays.
    UICamera::activeScheme = Scheme::ControllerInput;
    EXPECT_TRUE(Plays([&] { sound->OnSelect(true); }));
}

TEST_F(SoundScene, ADisabledButtonStaysSilentButForItsEnableAndDisableSounds)
{
    OE::GameObject* go = Root("Button");
    go->AddComponent<OE::BoxCollider>();
    auto* button = Add<Pelk::PelkButton>(go);
    button->set_isEnabled(false);
    auto* click = Sound(go, Pelk::PelkPlaySound::Trigger::OnClick);
    auto* press = Sound(go, Pelk::PelkPlaySound::Trigger::OnPress);
    auto* over = Sound(go, Pelk::PelkPlaySound::Trigger::OnMouseOver);
    EXPECT_FALSE(Plays([&] { click->OnClick(); }));
    EXPECT_FALSE(Plays([&] { press->OnPress(true); }));
    EXPECT_FALSE(Plays([&] { over->OnHover(true); }));
    auto* disable = Sound(go, Pelk::PelkPlaySound::Trigger::OnDisable);
    // The button is still disabled here. Sounds tied to the component's own switching do not ask
    // about the button's state.
    EXPECT_TRUE(Plays([&] { disable->set_enabled(false); }));
    // The same component takes the other trigger, so switching it back on tests the enable sound.
    disable->trigger = Pelk::PelkPlaySound::Trigger::OnEnable;
    EXPECT_TRUE(Plays([&] { disable->set_enabled(true); }));
    button->set_isEnabled(true);
    // The very click that was silent before now plays, so the silence came from the disabled
    // button and not from the sound's setup.
    EXPECT_TRUE(Plays([&] { click->OnClick(); }));
}

TEST_F(FeedbackScene, AnImageButtonWithoutAColliderIsDisabled)
{
    OE::GameObject* go = Root("Image");
    auto* image = Add<Pelk::PelkImageButton>(go);
    // The enabled state is that of the collider, so without one the answer is false, and setting
    // it to true changes nothing.
    EXPECT_FALSE(image->get_isEnabled());
    image->set_isEnabled(true);  // nothing to switch on
    EXPECT_FALSE(image->get_isEnabled());
    auto* box = go->AddComponent<OE::BoxCollider>();
    // No setter ran since the collider was added: the state is read from the collider when asked,
    // not remembered from the start.
    EXPECT_TRUE(image->get_isEnabled());
    image->set_isEnabled(false);
    EXPECT_FALSE(box->get_enabled());
}

}  // namespace PelkButtonFeedbackTests

// Registers the class with its script base and lists Poke, so that the message sender can find the
// method by the text "Poke". It stands outside the namespace, hence the fully qualified names.
ORVANE_SCRIPT_CLASS(PelkButtonFeedbackTests::Receiver, OrvaneEngine::ScriptBehaviour, METHOD(Poke));
