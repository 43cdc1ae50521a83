// orvane-test: game-scripts
// The menu's way into the race and back: the loading panel that plays in
// before the race scene loads, and the buttons that load a scene at once,
// each through the scene transition.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/player/BuildSettings.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/FrontEnd/CloseButton.h"
#include "Scripts/FrontEnd/CountedToggle.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/LinkButton.h"
#include "Scripts/FrontEnd/ObjectsHider.h"
#include "Scripts/FrontEnd/SelfDestroy.h"
#include "Scripts/FrontEnd/WebLinkButton.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/FrontEnd/LoadSceneButton.h"
#include "Scripts/FrontEnd/MenuLoadButton.h"
#include "Scripts/FrontEnd/SceneLoadOverlay.h"
#include "Scripts/FrontEnd/SceneTransition.h"
#include "Scripts/FrontEnd/ShowPanelThenLoad.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestScene.h"

namespace MenuFlowTests {

using FrontEnd::SceneLoadOverlay;
using FrontEnd::SceneTransition;
using RaceTests::Add;
using RaceTests::Text;
namespace OE = OrvaneEngine;

// A tween with no visible effect; its end is what starts the load in the first test.
class MenuFlowTestTween : public Pelk::PelkTweener {
public:
    void OnUpdate(float, bool) {}
};

// Tests move time on with RunFrame and watch the result through SceneLoading. The scene transition
// is a shared instance, so its state is reset both before and after each test.
class MenuFlow : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        auto* settings = CreateSceneObject<BuildSettings>(ClassIDs::BuildSettings);
        // Both scenes are listed and the settings put in their manager slot before any test asks
        // for a load.
        settings->SetScenes({"Scenes/Menu.scene", "Scenes/Race.scene"});
        SetManagerSlot(kBuildSettingsSlot, settings);
        // The prefab is an ordinary scene object with its panels and label filled in, which the
        // transition is given as its overlay prefab.
        prefab = Root("Overlay prefab");
        auto* overlay = Add<SceneLoadOverlay>(prefab);
        overlay->backdrop = RaceTests::NewObject("Backdrop", prefab);
        overlay->contentPanel = RaceTests::NewObject("Content", prefab);
        overlay->extraPanel = RaceTests::NewObject("Extra", prefab);
        overlay->loadingLabel = Add<Pelk::UILabel>(RaceTests::NewObject("Label", prefab));
        transition = SceneTransition::get_Instance();
        transition->overlayPrefab = prefab;
        // A busy flag left over from an earlier test would make the transition drop the next load.
        transition->busy = false;
        transition->overlay = nullptr;
    }
    void TearDown() override
    {
        // The overlay can have been destroyed while the transition still points at it, so the
        // pointer and the object's life are both checked. It is destroyed before the fields are
        // cleared, as they are the way to reach it.
        if (transition->overlay != nullptr && OE::Object::op_Implicit(transition->overlay))
            OE::Object::DestroyImmediate(transition->overlay->get_gameObject());
        transition->busy = false;
        transition->overlay = nullptr;
        PelkTestScene::Scene::TearDown();
    }
    // A panel that plays in over the given seconds.
    OE::GameObject* Panel(const char* name, float seconds)
    {
        // The panel is inactive and its tween disabled, so the loader has to do both jobs: show
        // the panel and play it in.
        OE::GameObject* panel = Root(name);
        auto* tween = Add<MenuFlowTestTween>(panel);
        tween->duration = seconds;
        // The tween follows game time, which RunFrame sets, and not real time, so the test does
        // not depend on how fast it runs.
        tween->ignoreTimeScale = false;
        tween->set_enabled(false);
        panel->SetActive(false);
        return panel;
    }
    // One frame of the given length: updates, then late updates.
    void RunFrame(double seconds)
    {
        // SetTime takes the absolute time, so the frame lengths are added up here.
        now += seconds;
        time->SetTime(now);
        Frame();
    }
    // The scene the change under way loads; empty when none runs.
    std::string SceneLoading() const
    {
        // The overlay holds the scene's name, but it counts only while the transition is busy. An
        // empty result therefore means that no change is running.
        if (!transition->busy || transition->overlay == nullptr)
            return std::string();
        return ScriptString::ToUtf8(transition->overlay->sceneName);
    }

    // Each test gets a new fixture, so its time starts again at zero.
    double now = 0.0;
    OE::GameObject* prefab = nullptr;
    SceneTransition* transition = nullptr;
};

TEST_F(MenuFlow, ThePanelPlaysInFirstAndTheRaceLoadsWhenItsTweenEnds)
{
    // The tween takes 0.2 seconds and the loop below runs five frames of 0.1, so 0.5 seconds pass.
    // That leaves spare frames for the tween to start and for its end to be reported.
    OE::GameObject* panel = Panel("Loading panel", 0.2f);
    auto* load = Add<FrontEnd::ShowPanelThenLoad>(Root("Loader"));
    load->panel = panel;
    load->Show();
    EXPECT_TRUE(panel->get_activeSelf()) << "the panel shows at once";
    // No frame has run yet, so a load seen here would have been started by Show itself.
    EXPECT_EQ(SceneLoading(), "") << "nothing loads while the panel plays in";
    for (int i = 0; i < 5; ++i)
        RunFrame(0.1);
    EXPECT_EQ(SceneLoading(), FrontEnd::FrontEndTexts::kRaceSceneName);
}

TEST_F(MenuFlow, TwoLoadersShareOneCompletionAndOnlyOneChangeRuns)
{
    auto* first = Add<FrontEnd::ShowPanelThenLoad>(Root("First"));
    // These panels have no tween, so there is nothing to wait for and Show starts the change
    // within the call.
    first->panel = Root("First panel");
    auto* second = Add<FrontEnd::ShowPanelThenLoad>(Root("Second"));
    second->panel = Root("Second panel");
    first->Show();
    // Kept so that the second Show can be seen to leave the running change's overlay in place and
    // not put up a new one.
    SceneLoadOverlay* overlay = transition->overlay;
    second->Show();
    EXPECT_EQ(transition->overlay, overlay) << "the second change is dropped while the first runs";
    EXPECT_EQ(SceneLoading(), FrontEnd::FrontEndTexts::kRaceSceneName);
}

TEST_F(MenuFlow, ALoaderWithoutAPanelRaisesAndLoadsNothing)
{
    OE::GameObject* go = Root("Loader");
    Add<FrontEnd::ShowPanelThenLoad>(go);
    ConsoleCapture console;
    // Sent as a message, a script error is logged and not thrown, so the test looks for the
    // exception's name in the console.
    go->SendMessage(Text("Show"));
    EXPECT_NE(ConsoleCapture::Text().find("NullReferenceException"), std::string::npos) << ConsoleCapture::Text();
    EXPECT_EQ(SceneLoading(), "");
}

TEST_F(MenuFlow, TheButtonsLoadTheirScenesAtOnce)
{
    // The button's name serves three purposes: it names the object, labels a failure and picks the
    // component type to add.
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case& c : {Case{"LoadSceneButton", FrontEnd::FrontEndTexts::kRaceSceneName},
                          Case{"MenuLoadButton", FrontEnd::FrontEndTexts::kMenuSceneName}}) {
        SCOPED_TRACE(c.button);
        OE::GameObject* go = Root(c.button);
        if (std::string(c.button) == "LoadSceneButton")
            Add<FrontEnd::LoadSceneButton>(go);
        else
            Add<FrontEnd::MenuLoadButton>(go);
        // No frame runs between the message and the check, so the load has to begin within the
        // call.
        go->SendMessage(Text("Load"));
        EXPECT_EQ(SceneLoading(), c.scene);
        // The running change is ended by hand. The overlay is destroyed while the transition still
        // points at it, then busy is cleared; otherwise the second button's load would be dropped.
        OE::Object::DestroyImmediate(transition->overlay->get_gameObject());
        transition->busy = false;
        transition->overlay = nullptr;
    }
}

// Opening a link is seen through the console, where the prefix is followed by the address. The
// click handlers are called directly, so it is the handlers that must check the enabled flag.
TEST_F(MenuFlow, LinkButtonsOpenTheirLinkOnlyWhileEnabled)
{
    auto* link = Add<FrontEnd::LinkButton>(Root("Link"));
    link->url = Text("https://games.orvane.example/news");
    auto* web = Add<FrontEnd::WebLinkButton>(Root("Web link"));
    EXPECT_EQ(ScriptString::ToUtf8(web->url), "") << "a web link button's link is empty by default";
    web->url = Text("https://games.orvane.example/support");
    const std::string prefix = FrontEnd::FrontEndTexts::kOpenURLPrefix;
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        link->set_enabled(enabled);
        web->set_enabled(enabled);
        // A new capture for each pass keeps the lines of the enabled pass out of the disabled one.
        ConsoleCapture console;
        link->OnClick();
        web->OnClick();
        const std::string text = ConsoleCapture::Text();
        // Comparing with the flag covers both ways: the line must be there when enabled and absent
        // when disabled.
        EXPECT_EQ(text.find(prefix + "https://games.orvane.example/news") != std::string::npos, enabled) << text;
        EXPECT_EQ(text.find(prefix + "https://games.orvane.example/support") != std::string::npos, enabled) << text;
    }
}

TEST_F(MenuFlow, ClosingAndHidingDeactivateTheirObjects)
{
    OE::GameObject* popup = Root("Popup");
    auto* close = Add<FrontEnd::CloseButton>(Root("Close"));
    close->target = popup;
    close->OnClick();
    EXPECT_FALSE(popup->get_activeSelf());

    auto* hider = Add<FrontEnd::ObjectsHider>(Root("Hider"));
    // Three objects show that Hide goes through the whole array and does not stop at the first
    // entry.
    hider->objects = Array<OE::GameObject*>::New(3);
    for (uintptr_t i = 0; i < 3; ++i)
        (*hider->objects)[i] = Root(("Shown " + std::to_string(i)).c_str());
    hider->Hide();
    for (uintptr_t i = 0; i < 3; ++i)
        EXPECT_FALSE((*hider->objects)[i]->get_activeSelf()) << i;
}

TEST_F(MenuFlow, ACloseButtonWithoutATargetRaises)
{
    OE::GameObject* go = Root("Close");
    // The target stays null, so the click raises instead of being ignored.
    Add<FrontEnd::CloseButton>(go);
    ConsoleCapture console;
    go->SendMessage(Text("OnClick"));
    EXPECT_NE(ConsoleCapture::Text().find("NullReferenceException"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(MenuFlow, SelfDestroyRemovesItsObjectAtOnce)
{
    OE::GameObject* go = Root("Doomed");
    auto* doomed = Add<FrontEnd::SelfDestroy>(go);
    // Start is called directly and no frame follows, so a destruction put off to the end of the
    // frame would fail the check below.
    doomed->Start();
    EXPECT_FALSE(OE::Object::op_Implicit(go)) << "gone before the frame ends";
}

// One call changes both controls. The second call reverses both, so neither check can pass on a
// value left from before.
TEST_F(MenuFlow, ACountedToggleSetsTheToggleAndTheCountTogether)
{
    auto* counted = Add<FrontEnd::CountedToggle>(Root("Counted"));
    counted->toggle = Add<Pelk::PelkToggle>(Root("Toggle"));
    counted->countLabel = Add<Pelk::UILabel>(Root("Count"));
    counted->Set(true, 12);
    EXPECT_TRUE(counted->toggle->get_value());
    EXPECT_EQ(ScriptString::ToUtf8(counted->countLabel->get_text()), "12");
    // A count of zero is written as the text 0, not left blank.
    counted->Set(false, 0);
    EXPECT_FALSE(counted->toggle->get_value());
    EXPECT_EQ(ScriptString::ToUtf8(counted->countLabel->get_text()), "0");
}

}  // namespace MenuFlowTests

// Makes the test's tween known to the script runtime, with its empty OnUpdate as the override.
ORVANE_SCRIPT_CLASS(MenuFlowTests::MenuFlowTestTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate));
