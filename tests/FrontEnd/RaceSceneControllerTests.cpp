// orvane-test: game-scripts
// The race scene's controller: what it prepares at start, the race-kind
// banner, pausing under a covering panel, slow motion, cleanup, the screen
// switches, and a scene without a UI manager.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/LoadingOverlay.h"
#include "Scripts/FrontEnd/MarkerBehaviour.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestScene.h"

namespace RaceSceneControllerTests {

using FrontEnd::RaceSceneController;
using RaceTests::Add;
namespace OE = OrvaneEngine;

// Calls a RaceSceneController's Start, Update, Resume, Cleanup and screen switches by hand in a
// built scene, then reads back its mode, the time scale, active flags, label text and logged
// errors. The fixture makes the UI manager, the level records, a track and the controller with its
// objects, but leaves the controller's Start to each test, so that a test can first choose a level
// or unset a field. One Update call stands for one frame. The save data and the time scale are
// reached through statics and would carry over from test to test, so the fixture resets them.
class SceneCtlBannerTween : public Pelk::PelkTweener {
public:
    // Empty on purpose: the tests look only at whether the tween is enabled, so playing it must
    // not change anything.
    void OnUpdate(float, bool) {}
};

class SceneController : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        // The holder is a shared instance, so its data is dropped here; otherwise a group or race
        // chosen by an earlier test would still select the level.
        FrontEnd::SaveDataHolder::get_Instance()->data = nullptr;
        OE::GameObject* eye = Root("Eye");
        eye->AddComponent<OE::Camera>();
        events = static_cast<Pelk::UICamera*>(eye->AddComponent(TypeOf<Pelk::UICamera>()));
        events->set_enabled(true);
        uiHolder = Root("UI");
        Add<FrontEnd::MarkerBehaviour>(uiHolder);
        ui = Add<FrontEnd::GameUIManager>(uiHolder);
        auto* overlay = Add<FrontEnd::LoadingOverlay>(Root("Overlay"));
        overlay->backdrop = Root("Backdrop");
        overlay->contentPanel = Root("Content");
        ui->loadingOverlay = overlay;
        // Three screens with the start on index 1, so that a switch to screen 2 or to screen 0
        // both change currentScreen.
        ui->screens = Array<OE::GameObject*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i)
            (*ui->screens)[i] = Root(("Screen" + std::to_string(i)).c_str());
        ui->startScreen = 1;
        // Called once the overlay, the screens and the start index are set.
        ui->Start();

        auto* setup = Add<FrontEnd::TrackSetup>(Root("Tracks"));
        // Records 0 to 2 have a mode equal to their index. The fourth gets 7, a kind without a
        // banner text, so race 3 is a level that exists but cannot be named.
        setup->levels = Array<FrontEnd::TrackLevelConfig*>::New(4);
        for (uintptr_t i = 0; i < 4; ++i) {
            (*setup->levels)[i] = FrontEnd::TrackLevelConfig::New();
            (*setup->levels)[i]->mode = i < 3 ? static_cast<int32_t>(i) : 7;
        }
        setup->tracks = Array<FrontEnd::TrackEntry*>::New(1);
        (*setup->tracks)[0] = FrontEnd::TrackEntry::New();
        // The root of the only track entry is kept, because Cleanup is checked by this object
        // going inactive.
        track = (*setup->tracks)[0]->root = Root("Track");

        OE::GameObject* host = Root("Controller");
        controller = Add<RaceSceneController>(host);
        // A child of the controller's own object, there for Start to turn off.
        ownChild = RaceTests::NewObject("Leftover", host);
        controller->hudPanel = Root("Hud");
        controller->raceRoot = Root("RaceRoot");
        // The race root, the start object and the banner begin inactive, so finding them active
        // later is the work of Start.
        controller->raceRoot->SetActive(false);
        controller->startObject = Root("Start");
        controller->startObject->SetActive(false);
        controller->menuPopup = Root("Menu");
        controller->menuPopup->SetActive(false);
        controller->raceTypeBanner = Root("Banner");
        banner = Add<Pelk::UILabel>(controller->raceTypeBanner);
        // A marker text: reading it back shows that the controller left the label alone.
        banner->set_text(ScriptString::NewUtf8("authored"));
        bannerTween = Add<SceneCtlBannerTween>(controller->raceTypeBanner);
        bannerTween->duration = 1.0f;
        // Off beforehand, so an enabled tween after Start shows that the controller played the
        // banner.
        bannerTween->set_enabled(false);
        controller->raceTypeBanner->SetActive(false);
    }
    void TearDown() override
    {
        // The time scale is global. The slow-motion test, for example, ends at kSlowMotionScale,
        // which the next test would inherit without this line.
        OE::Time::set_timeScale(1.0f);
        PelkTestScene::Scene::TearDown();
    }
    // Selects one of the four records through the save data: group 0 with race 0 to 3. Call it
    // before Start, which is when the banner's text is chosen.
    static void Level(int32_t race)
    {
        FrontEnd::ProgressStore::GetSaveData()->group = 0;
        FrontEnd::ProgressStore::GetSaveData()->race = race;
    }
    std::string BannerText() { return ScriptString::ToUtf8(banner->get_text()); }

    FrontEndTestSupport::TemporaryDocuments documents{"race-scene-controller"};
    Pelk::UICamera* events = nullptr;
    OE::GameObject* uiHolder = nullptr;
    FrontEnd::GameUIManager* ui = nullptr;
    OE::GameObject* track = nullptr;
    RaceSceneController* controller = nullptr;
    OE::GameObject* ownChild = nullptr;
    Pelk::UILabel* banner = nullptr;
    SceneCtlBannerTween* bannerTween = nullptr;
};

TEST_F(SceneController, StartPreparesTheSceneAndRunsTheRace)
{
    // Any value other than 1 would do: it makes the check for full speed below depend on Start
    // setting the scale.
    OE::Time::set_timeScale(0.15f);
    controller->Start();
    EXPECT_FALSE(ownChild->get_activeSelf()) << "the controller's own children go off";
    EXPECT_TRUE(ui->IsTopPanel(controller->hudPanel)) << "the HUD is the base panel";
    EXPECT_TRUE(controller->hudPanel->get_activeSelf());
    EXPECT_TRUE(controller->raceRoot->get_activeSelf());
    EXPECT_TRUE(controller->startObject->get_activeSelf());
    EXPECT_EQ(controller->mode, RaceSceneController::kRunning);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 1.0f);
    EXPECT_TRUE(controller->raceTypeBanner->get_activeSelf());
    EXPECT_TRUE(bannerTween->get_enabled()) << "the banner plays";
}

// Runs Start four times on one controller. Race 2 reads the record with mode 2 and shows the third
// text; race 3 reads the record with mode 7 and must leave "authored" in place, while the banner
// still plays.
TEST_F(SceneController, TheBannerNamesTheLevelsKindAndKeepsItsTextForAnUnknownOne)
{
    const std::pair<int32_t, std::string> cases[] = {{0, FrontEnd::FrontEndTexts::kRaceTypeTexts[0]},
                                                     {1, FrontEnd::FrontEndTexts::kRaceTypeTexts[1]},
                                                     {2, FrontEnd::FrontEndTexts::kRaceTypeTexts[2]},
                                                     {3, "authored"}};
    for (const auto& [race, text] : cases) {
        SCOPED_TRACE(race);
        // Text, banner and tween are put back in each round. Without this, race 3 would find the
        // text written for race 2, and the two flags would still be on from the round before.
        banner->set_text(ScriptString::NewUtf8("authored"));
        controller->raceTypeBanner->SetActive(false);
        bannerTween->set_enabled(false);
        Level(race);
        controller->Start();
        EXPECT_EQ(BannerText(), text);
        EXPECT_TRUE(controller->raceTypeBanner->get_activeSelf());
        EXPECT_TRUE(bannerTween->get_enabled());
    }
}

TEST_F(SceneController, ALevelWithoutARecordLogsOneErrorAndTheBannerStillPlays)
{
    // One group above and one below group 0, the group that the records serve, so both ends of the
    // range are covered.
    for (int32_t group : {1, -1}) {
        SCOPED_TRACE(group);
        FrontEnd::ProgressStore::GetSaveData()->group = group;
        banner->set_text(ScriptString::NewUtf8("authored"));
        // Made anew in each round, so that a count of one refers to a single Start.
        ConsoleCapture console;
        controller->Start();
        EXPECT_EQ(ConsoleCapture::Count(RaceSceneController::kNoLevel), 1u) << ConsoleCapture::Text();
        // The message ends with the object's name in brackets; a single match also rules out a
        // second error of that form from the controller.
        EXPECT_EQ(ConsoleCapture::Count("(Controller)"), 1u);
        EXPECT_EQ(BannerText(), "authored");
        EXPECT_TRUE(bannerTween->get_enabled());
        EXPECT_EQ(controller->mode, RaceSceneController::kRunning);
    }
}

TEST_F(SceneController, ObjectsLeftUnsetAreNamedInOneErrorAndTheRaceStillRuns)
{
    struct Case {
        const char* name;
        // A pointer to member lets one loop body unset and restore a different field in each case.
        OE::GameObject* RaceSceneController::*field;
    };
    const Case cases[] = {{"hudPanel", &RaceSceneController::hudPanel},
                          {"raceRoot", &RaceSceneController::raceRoot},
                          {"startObject", &RaceSceneController::startObject},
                          {"raceTypeBanner", &RaceSceneController::raceTypeBanner}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Remembered and put back at the end of the round, so that each case has exactly one field
        // missing.
        OE::GameObject* kept = controller->*c.field;
        controller->*c.field = nullptr;
        ConsoleCapture console;
        controller->Start();
        // Update runs too, as it must neither log the gap again nor take a missing HUD for a
        // covered one and pause the race.
        controller->Update();
        EXPECT_EQ(ConsoleCapture::Count(RaceSceneController::kUnsetObjects), 1u) << ConsoleCapture::Text();
        // The space before the name and the object's name after it fix where the field stands in
        // the message, so a longer name ending in the same letters does not match.
        EXPECT_EQ(ConsoleCapture::Count(std::string(" ") + c.name + " (Controller)"), 1u);
        EXPECT_EQ(controller->mode, RaceSceneController::kRunning);
        EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 1.0f);
        controller->*c.field = kept;
    }
}

TEST_F(SceneController, APopupOverTheHudPausesWithinAFrameAndClosingItResumes)
{
    controller->Start();
    OE::GameObject* popup = Root("Popup");
    popup->SetActive(false);
    ui->PushPanel(popup);
    // Pushing the panel only covers the HUD; the pause is expected from the controller's next
    // Update.
    controller->Update();
    EXPECT_EQ(controller->mode, RaceSceneController::kPaused);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 0.0f);
    // A second frame under the same popup catches an Update that would switch back to running when
    // it finds the mode already paused.
    controller->Update();
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 0.0f) << "stays paused while covered";
    ui->Back();
    controller->Update();
    EXPECT_EQ(controller->mode, RaceSceneController::kRunning);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 1.0f);
}

TEST_F(SceneController, InSlowMotionACoveredHudDoesNotPause)
{
    controller->Start();
    // Only the mode is set. The test never sets the slow scale itself, so the checks below also
    // show that Update applies it.
    controller->mode = RaceSceneController::kSlowMotion;
    OE::GameObject* results = Root("Results");
    results->SetActive(false);
    ui->PushPanel(results);
    for (int frame = 0; frame < 3; ++frame) {
        controller->Update();
        EXPECT_EQ(controller->mode, RaceSceneController::kSlowMotion);
        EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), RaceSceneController::kSlowMotionScale);
    }
}

TEST_F(SceneController, ResumeRunsAtFullSpeed)
{
    // Start is not called: Resume has to work from a paused mode and a stopped clock alone.
    controller->mode = RaceSceneController::kPaused;
    OE::Time::set_timeScale(0.0f);
    controller->Resume();
    EXPECT_EQ(controller->mode, RaceSceneController::kRunning);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 1.0f);
}

TEST_F(SceneController, CleanupTurnsTracksAndTheRaceRootOffAndWorksWithoutARoot)
{
    controller->Start();
    controller->Cleanup();
    EXPECT_FALSE(track->get_activeSelf());
    EXPECT_FALSE(controller->raceRoot->get_activeSelf());
    // The track is turned on again, so that finding it off after the second Cleanup cannot be a
    // leftover of the first.
    track->SetActive(true);
    controller->raceRoot = nullptr;
    controller->Cleanup();
    EXPECT_FALSE(track->get_activeSelf()) << "the tracks are reset without a race root";
}

TEST_F(SceneController, TheScreenSwitchesGoThroughTheUIManagerWithCallbacksMadeOnce)
{
    controller->Start();
    controller->GoToScreen2();
    EXPECT_EQ(ui->currentScreen, 2);
    EXPECT_EQ(ui->pendingPanel, nullptr);
    // The completion callback is a static that outlives the controller, so the test compares its
    // pointer before and after and does not expect it to be null at first.
    RaceSceneController::Callback* first = RaceSceneController::s_DoneScreen2;
    ASSERT_NE(first, nullptr);
    // Stands in for the loading overlay finishing, which ends one switch before the next begins.
    ui->OnLoadingOverlayHidden();
    controller->GoToScreen0WithMenu();
    EXPECT_EQ(ui->currentScreen, 0);
    EXPECT_EQ(ui->pendingPanel, controller->menuPopup) << "pushed once the screen sets its base panel";
    ui->OnLoadingOverlayHidden();
    controller->GoToScreen0WithMenuAgain();
    EXPECT_EQ(ui->pendingPanel, controller->menuPopup);
    ui->OnLoadingOverlayHidden();
    // Back to screen 2 a second time, the point at which a new callback would replace the first if
    // it were not kept.
    controller->GoToScreen2();
    ui->OnLoadingOverlayHidden();
    controller->GoToScreen0();
    EXPECT_EQ(ui->currentScreen, 0);
    EXPECT_EQ(ui->pendingPanel, nullptr);
    EXPECT_EQ(RaceSceneController::s_DoneScreen2, first) << "the completion is made once";
}

TEST_F(SceneController, WithoutAUIManagerTheRaceRunsAndOneErrorNamesTheObject)
{
    // Destroyed at once and before Start, so the controller never meets a manager in this test.
    OE::Object::DestroyImmediate(uiHolder);
    ConsoleCapture console;
    controller->Start();
    for (int frame = 0; frame < 5; ++frame)
        controller->Update();
    // A screen switch needs the manager as well; together with Start and five updates it must
    // still give one error in total.
    controller->GoToScreen0();
    EXPECT_EQ(controller->mode, RaceSceneController::kRunning);
    EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), 1.0f);
    EXPECT_TRUE(controller->raceRoot->get_activeSelf());
    EXPECT_EQ(ConsoleCapture::Count(RaceSceneController::kNoUIManager), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(ConsoleCapture::Count("(Controller)"), 1u);
}

}  // namespace RaceSceneControllerTests
// Declares the tween to the script runtime with its base class and its overridden method. It
// stands outside the namespace, hence the qualified name.
ORVANE_SCRIPT_CLASS(RaceSceneControllerTests::SceneCtlBannerTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate));
