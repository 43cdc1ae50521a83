// orvane-test: game-scripts
// The menu interface of a scene: the panel stack, screen switches behind the
// loading overlay, the input gate while panels play away, the screen starter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/LoadingOverlay.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"
#include "Scripts/FrontEnd/NativePopups.h"
#include "Scripts/FrontEnd/ScreenStarter.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "UIToolkit/PelkTestScene.h"

namespace GameUIManagerTests {

using RaceTests::Add;
using RaceTests::Text;
using FrontEnd::GameUIManager;
namespace OE = OrvaneEngine;

// A tween that only counts its samples.
class UiMgrTestTween : public Pelk::PelkTweener {
public:
    // The sample moves nothing, because the tests judge a panel by its tween's enabled state,
    // direction and factor.
    void OnUpdate(float, bool) { ++samples; }
    int32_t samples = 0;
};

// Gives this file's callbacks a count of their own, as CallCounter keeps one static count per Tag
// type. That count outlives a test, so SetUp sets it back to zero.
struct SwitchDoneTag {};
using SwitchDone = FrontEndTestSupport::CallCounter<SwitchDoneTag>;

// The scene the tests start from: an event camera, one object holding the manager and its ready
// marker, an overlay of two panels and two screens. Tweened panels must be made through Panel,
// since Step moves only the tweens listed there.
class UiManager : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        SwitchDone::Count() = 0;
        OE::GameObject* eye = Root("Eye");
        eye->AddComponent<OE::Camera>();
        events = static_cast<Pelk::UICamera*>(eye->AddComponent(TypeOf<Pelk::UICamera>()));
        events->set_enabled(true);
        OE::GameObject* holder = Root("UI");
        // Neither this marker nor the event camera is handed to the manager: Start has to find
        // both, which the first test checks.
        ready = Add<FrontEnd::MarkerBehaviour>(holder);
        manager = Add<GameUIManager>(holder);
        // The overlay: its own object, a backdrop and a content panel.
        OE::GameObject* cover = Root("Overlay");
        overlay = Add<FrontEnd::LoadingOverlay>(cover);
        // One second for each overlay panel, so that a test can stop between the backdrop's play
        // and the content's.
        overlay->backdrop = Panel("Backdrop", 1.0f);
        overlay->contentPanel = Panel("Content", 1.0f);
        manager->loadingOverlay = overlay;
        manager->screens = Array<OE::GameObject*>::New(2);
        for (uintptr_t i = 0; i < 2; ++i)
            (*manager->screens)[i] = Root(i == 0 ? "Garage" : "Levels");
        // Index 1 rather than 0, so that Start has to turn one screen off and leave the later one
        // on. Start is called by hand, after the fields it works from have been filled in.
        manager->startScreen = 1;
        manager->Start();
    }
    void TearDown() override
    {
        for (OE::GameObject* go : roots)
            OE::Object::DestroyImmediate(go);
        roots.clear();
        PelkTestScene::Scene::TearDown();
    }

    // A panel whose one tween takes the given seconds (0: ends in its first step).
    OE::GameObject* Panel(const char* name, float seconds)
    {
        OE::GameObject* panel = Root(name);
        auto* tween = Add<UiMgrTestTween>(panel);
        tween->duration = seconds;
        // On the scaled clock, which Step moves by hand; on real time the steps would have no
        // fixed length.
        tween->ignoreTimeScale = false;
        // Off until the manager or the overlay plays it. Step passes over a tween that is off, so
        // an idle panel stays where it is.
        tween->set_enabled(false);
        tweens.push_back(tween);
        return panel;
    }
    // Moves the clock on and steps every running tween once.
    void Step(double seconds)
    {
        now += seconds;
        time->SetTime(now);
        // Those running at the frame's start: one started during it steps next frame.
        std::vector<UiMgrTestTween*> running;
        for (UiMgrTestTween* tween : tweens)
            if (OE::Object::op_Implicit(tween) && tween->get_enabled() && tween->get_gameObject()->get_activeInHierarchy())
                running.push_back(tween);
        // A tween that ends can run a callback which destroys another in this list or turns it
        // off, so each one is checked again just before its turn.
        for (UiMgrTestTween* tween : running)
            if (OE::Object::op_Implicit(tween) && tween->get_enabled())
                tween->Update();
    }
    // Ten steps of 0.5 s, 5 s in all: long enough for a chain of plays, where the end of one panel
    // starts the next. Many small steps are needed, because a tween started during a step first
    // moves in the following one.
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
            Step(0.5);
    }
    // Copies the manager's stack, bottom panel first, so that one comparison checks both the
    // panels and their order.
    std::vector<OE::GameObject*> Stack()
    {
        std::vector<OE::GameObject*> stack;
        for (int32_t i = 0; i < manager->panelStack->get_Count(); ++i)
            stack.push_back((*manager->panelStack)[i]);
        return stack;
    }
    // The manager gates input by turning the event camera on and off, so the camera's own flag is
    // the thing to read.
    bool InputOn() { return events->get_enabled(); }

    // The rating prompt's count reads the save data from the preferences.
    FrontEndTestSupport::TemporaryDocuments documents{"uimgr-manager"};
    // Seconds on the scene's clock. Step only adds to it, and it starts from 0 again with each
    // test's new fixture.
    double now = 0.0;
    Pelk::UICamera* events = nullptr;
    FrontEnd::MarkerBehaviour* ready = nullptr;
    GameUIManager* manager = nullptr;
    FrontEnd::LoadingOverlay* overlay = nullptr;
    std::vector<UiMgrTestTween*> tweens;
};

TEST_F(UiManager, StartTakesTheEventCameraAndLeavesOnlyTheStartScreenActive)
{
    EXPECT_EQ(manager->uiCamera, events);
    EXPECT_EQ(manager->screenReadyBehaviour, ready);
    EXPECT_FALSE(ready->get_enabled());
    EXPECT_FALSE((*manager->screens)[0]->get_activeSelf());
    EXPECT_TRUE((*manager->screens)[1]->get_activeSelf());
    EXPECT_EQ(manager->currentScreen, 1);
    EXPECT_EQ(GameUIManager::get_Instance(), manager);
}

TEST_F(UiManager, PushingPlaysTheTopOutWithInputOffThenPlaysThePanelIn)
{
    OE::GameObject* base = Panel("Base", 1.0f);
    OE::GameObject* popup = Panel("Popup", 1.0f);
    manager->SetBasePanel(base);
    EXPECT_TRUE(base->get_activeSelf());
    manager->PushPanel(base);
    EXPECT_TRUE(InputOn()) << "pushing the top changes nothing, input included";
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{base});

    manager->PushPanel(popup);
    EXPECT_FALSE(InputOn()) << "off from the start of the play-out";
    // Half of the base's one second. The popup is not on the stack yet: it joins when the outgoing
    // panel has ended, not when it is pushed.
    Step(0.5);
    EXPECT_FALSE(InputOn());
    EXPECT_EQ(Stack().size(), 1u);
    // 0.5 + 0.6 = 1.1 s, past the base's one second, so its play-out ends in this step. That one
    // ending hides the base, stacks the popup, starts its play-in and turns input on.
    Step(0.6);
    EXPECT_TRUE(InputOn()) << "on once the outgoing panel has played out";
    EXPECT_FALSE(base->get_activeSelf());
    EXPECT_EQ(Stack(), (std::vector<OE::GameObject*>{base, popup}));
    EXPECT_EQ(manager->topIndex, 1);
    EXPECT_TRUE(manager->IsTopPanel(popup));
    EXPECT_TRUE(popup->get_activeSelf());
    EXPECT_TRUE(popup->GetComponent<UiMgrTestTween>()->get_enabled()) << "playing in, input on";
    EXPECT_EQ(popup->GetComponent<UiMgrTestTween>()->get_direction(), 1);
}

TEST_F(UiManager, BackToBaseFromThreePushedPanelsLeavesTheBaseAloneOnShow)
{
    OE::GameObject* base = Panel("Base", 0.0f);
    OE::GameObject* pushed[] = {Panel("One", 0.0f), Panel("Two", 0.0f), Panel("Three", 0.0f)};
    manager->SetBasePanel(base);
    for (OE::GameObject* panel : pushed)
        manager->PushPanel(panel);
    // No Step has run so far: a panel of 0 s plays out within PushPanel itself, so the next push
    // already finds the new top in place. With panels of some length the pushes would overlap.
    ASSERT_EQ(Stack().size(), 4u);
    manager->BackToBase();
    Settle();
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{base});
    EXPECT_EQ(manager->topIndex, 0);
    EXPECT_TRUE(base->get_activeSelf());
    for (OE::GameObject* panel : pushed)
        EXPECT_FALSE(panel->get_activeSelf());
    EXPECT_TRUE(InputOn());
}

TEST_F(UiManager, BackShowsThePanelBelowAndWithOnePanelChangesNothing)
{
    OE::GameObject* base = Panel("Base", 0.0f);
    OE::GameObject* popup = Panel("Popup", 0.0f);
    manager->SetBasePanel(base);
    ConsoleCapture console;
    // The base is alone, so there is no panel below to show. Input has to stay on here, as no
    // play-out follows that could turn it on again.
    manager->Back();
    EXPECT_EQ(ConsoleCapture::Count(GameUIManager::kBackWithoutPanel), 1u);
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{base});
    EXPECT_TRUE(InputOn());
    manager->PushPanel(popup);
    manager->Back();
    Settle();
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{base});
    EXPECT_FALSE(popup->get_activeSelf());
    EXPECT_TRUE(base->get_activeSelf());
    EXPECT_TRUE(InputOn());
}

TEST_F(UiManager, BackToBaseWithoutABaseLogsAndChangesNothing)
{
    ConsoleCapture console;
    // SetUp sets no base panel, so there is nothing to go back to: one message, and neither the
    // stack nor the input is touched.
    manager->BackToBase();
    EXPECT_EQ(ConsoleCapture::Count(GameUIManager::kBackWithoutBase), 1u);
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(InputOn());
}

TEST_F(UiManager, ADestroyedTopIsPushedOverAndReplacedAtOnce)
{
    OE::GameObject* base = Panel("Base", 1.0f);
    OE::GameObject* popup = Panel("Popup", 1.0f);
    OE::GameObject* other = Panel("Other", 1.0f);
    manager->SetBasePanel(base);
    OE::Object::DestroyImmediate(base);
    // The destroyed base still fills slot 0, so the popup lands at index 1. With no living panel
    // to play out, the push is complete when the call returns and input never has to wait.
    manager->PushPanel(popup);
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(manager->topIndex, 1);
    EXPECT_TRUE(manager->IsTopPanel(popup));
    OE::Object::DestroyImmediate(popup);
    // The stack now holds two absent panels. Replacing clears both slots and runs the callback
    // before it returns, since no tween is left whose end it could wait for.
    manager->ReplacePanels(other, OE::EventAction<>::New(&SwitchDone::Run));
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{other});
    EXPECT_EQ(SwitchDone::Count(), 1);
}

TEST_F(UiManager, APanelPushedOntoAnEmptyStackIsItsTop)
{
    OE::GameObject* popup = Panel("Popup", 0.0f);
    // No base was set, so there is no top to play out and the panel goes straight in at index 0.
    manager->PushPanel(popup);
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{popup});
    EXPECT_EQ(manager->topIndex, 0);
    EXPECT_TRUE(manager->IsTopPanel(popup));
}

TEST_F(UiManager, ATopDestroyedWhilePlayingOutIsDroppedAndTheOneBelowShown)
{
    OE::GameObject* base = Panel("Base", 0.0f);
    OE::GameObject* popup = Panel("Popup", 1.0f);
    manager->SetBasePanel(base);
    manager->PushPanel(popup);
    // Lets the popup finish playing in, so that Back starts from a panel at rest.
    Settle();
    manager->Back();
    // 0.1 s into a play-out of 1 s, so the popup is still on the stack and its end is still to
    // come.
    Step(0.1);
    OE::GameObject* going = popup;
    // Destroyed mid play-out: its completion never comes; the stack holds it as absent.
    OE::Object::DestroyImmediate(going);
    EXPECT_EQ(Stack().size(), 2u);
    // Called by hand in place of the tween's end, which went with the panel. It has to drop the
    // absent top, show the base and turn input on; otherwise the menu would stay shut.
    manager->FinishBack(nullptr);
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{base});
    EXPECT_TRUE(base->get_activeSelf());
    EXPECT_TRUE(InputOn());
}

TEST_F(UiManager, ReplacingPlaysTheTopOutThenLeavesOnlyTheNewPanel)
{
    OE::GameObject* base = Panel("Base", 1.0f);
    OE::GameObject* popup = Panel("Popup", 1.0f);
    OE::GameObject* menu = Panel("Menu", 1.0f);
    manager->SetBasePanel(base);
    manager->PushPanel(popup);
    Settle();
    manager->ReplacePanels(menu, OE::EventAction<>::New(&SwitchDone::Run));
    EXPECT_FALSE(InputOn());
    EXPECT_EQ(SwitchDone::Count(), 0);
    Settle();
    // The base has gone as well, though it was hidden under the popup and only the top played out:
    // replacing empties the whole stack.
    EXPECT_EQ(Stack(), std::vector<OE::GameObject*>{menu});
    EXPECT_FALSE(popup->get_activeSelf());
    EXPECT_TRUE(menu->get_activeSelf());
    EXPECT_EQ(SwitchDone::Count(), 1);
    EXPECT_TRUE(InputOn());
}

TEST_F(UiManager, ASwitchRunsBehindTheOverlayAndASecondOneOnlyKeepsItsPanel)
{
    OE::GameObject* old = Panel("OldBase", 0.0f);
    manager->SetBasePanel(old);
    OE::GameObject* garage = (*manager->screens)[0];
    OE::GameObject* levels = (*manager->screens)[1];
    OE::GameObject* coins = Panel("CoinsShort", 0.0f);
    OE::GameObject* garageBase = Panel("GarageBase", 0.0f);

    // Screen 1 is the current one, so this is a real change. The callback is due when the screens
    // are swapped behind the overlay, not when the call returns.
    manager->SwitchScreen(0, nullptr, OE::EventAction<>::New(&SwitchDone::Run));
    EXPECT_TRUE(manager->switching);
    EXPECT_FALSE(InputOn());
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    // A switch is already running, so index 1 is dropped; the panel is kept until the new screen
    // reports ready.
    manager->SwitchScreen(1, coins, nullptr);
    EXPECT_EQ(manager->pendingPanel, coins) << "dropped, but its panel kept";
    Settle();
    // The overlay has played in: the screens swapped, not to the dropped index.
    EXPECT_EQ(SwitchDone::Count(), 1);
    EXPECT_EQ(manager->currentScreen, 0);
    EXPECT_TRUE(garage->get_activeSelf());
    EXPECT_FALSE(levels->get_activeSelf());
    EXPECT_FALSE(old->get_activeSelf());
    // Panels of the old screen do not carry over. The stack stays empty until the new screen's
    // starter sets its base.
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(ready->get_enabled());

    // The new screen reports ready: the pending panel goes over its base.
    auto* starter = Add<FrontEnd::ScreenStarter>(Root("GarageStarter"));
    starter->basePanel = garageBase;
    // One call does the whole hand-over: the base is set, the pending panel goes on top of it, the
    // marker comes on, and the overlay begins to hide without a further call from the test.
    starter->Start();
    EXPECT_TRUE(ready->get_enabled());
    EXPECT_EQ(Stack(), (std::vector<OE::GameObject*>{garageBase, coins}));
    EXPECT_EQ(manager->pendingPanel, nullptr);
    EXPECT_TRUE(manager->switching) << "until the overlay has played out";
    Step(0.5);
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf()) << "the backdrop waits 0.7 s";
    Settle();
    EXPECT_FALSE(manager->switching);
    EXPECT_FALSE(overlay->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(InputOn());
    EXPECT_EQ(FrontEnd::NativePopups::get_Instance()->promptCounter, 1) << "one count towards the rating prompt";
}

TEST_F(UiManager, ADroppedSwitchLeavesInputOnOnceTheOverlayHasHidden)
{
    manager->SwitchScreen(0, nullptr, nullptr);
    // The screens are swapped, but no starter has reported ready, so the overlay is still up and
    // the switch still counts as running.
    Settle();
    // Dropped after the swap: input off again.
    manager->SwitchScreen(1, nullptr, nullptr);
    EXPECT_FALSE(InputOn());
    // The dropped call turned input off and brings no swap of its own to turn it on again, so the
    // end of the overlay's hiding has to do that.
    manager->HideLoadingOverlay();
    Settle();
    EXPECT_FALSE(manager->switching);
    EXPECT_TRUE(InputOn());
}

TEST_F(UiManager, HidingTheOverlayWithoutASwitchDoesNothing)
{
    // Put up by hand, with no switch running. The call has to stop before it plays the content
    // out, so the overlay stays.
    overlay->get_gameObject()->SetActive(true);
    manager->HideLoadingOverlay();
    Settle();
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(overlay->contentPanel->GetComponent<UiMgrTestTween>()->get_enabled());
}

TEST_F(UiManager, WithoutAnEventCameraStartRaisesANullReference)
{
    OE::Object::DestroyImmediate(events->get_gameObject());
    // The fixture's manager has already started with its camera, so a second one is needed to run
    // Start with none to find.
    auto* lonely = Add<GameUIManager>(Root("Lonely"));
    EXPECT_ANY_THROW(lonely->Start());
}

TEST_F(UiManager, TheOverlayShowsBackdropThenContentAndHidesTheBackdrop0_7sAfterTheContent)
{
    auto* backdrop = overlay->backdrop->GetComponent<UiMgrTestTween>();
    auto* content = overlay->contentPanel->GetComponent<UiMgrTestTween>();
    // Set by hand, as no SwitchScreen runs in this test; the end of Hide is expected to clear it.
    manager->switching = true;
    overlay->Show(OE::EventAction<>::New(&SwitchDone::Run));
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(backdrop->get_enabled());
    EXPECT_FALSE(content->get_enabled()) << "the content waits for the backdrop";
    // Eleven steps of 0.1 s take the backdrop just past its one second. The content has only then
    // begun, so the callback is still due.
    for (int frame = 0; frame < 11; ++frame)
        Step(0.1);
    EXPECT_TRUE(content->get_enabled());
    EXPECT_EQ(SwitchDone::Count(), 0);
    Settle();
    EXPECT_EQ(SwitchDone::Count(), 1) << "both panels in";

    overlay->Hide();
    EXPECT_EQ(content->get_direction(), -1);
    EXPECT_TRUE(content->get_enabled()) << "the content plays out at once";
    // 0.6 s is short of the 0.7 s wait, so the backdrop stands fully in; the next step makes 0.8 s
    // and its factor has begun to fall.
    Step(0.6);
    EXPECT_FLOAT_EQ(backdrop->get_tweenFactor(), 1.0f) << "the backdrop waits";
    Step(0.2);
    EXPECT_LT(backdrop->get_tweenFactor(), 1.0f);
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    Settle();
    EXPECT_FALSE(overlay->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(manager->switching) << "the manager was told";
    EXPECT_FLOAT_EQ(backdrop->delay, 0.0f) << "the override lasted one play";
    // The callback given to Show belongs to the play-in; playing the panels out again does not
    // repeat it.
    EXPECT_EQ(SwitchDone::Count(), 1);
}

TEST_F(UiManager, AScreenStarterWithoutAManagerRaisesANullReference)
{
    // Only the component goes; its object and the ready marker stay. What the starter lacks is the
    // manager alone.
    OE::Object::DestroyImmediate(manager);
    auto* starter = Add<FrontEnd::ScreenStarter>(Root("Starter"));
    EXPECT_ANY_THROW(starter->Start());
}

}  // namespace GameUIManagerTests

// Registers the tween with the script runtime under its base class, so that panels can be given
// one as a component and looked up by its type.
ORVANE_SCRIPT_CLASS(GameUIManagerTests::UiMgrTestTween, Pelk::PelkTweener, FIELD(samples), VIRTUAL_METHOD(OnUpdate));
