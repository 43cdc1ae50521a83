// orvane-test: game-scripts
// The results screen: titles and labels by outcome, the stars revealed on
// the real clock while the race runs slowed, the stars kept in the save
// data, the time format, and a scene set up wrongly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "ManualHostClock.h"
#include "Racing/RaceTestSupport.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceResultsScreen.h"
#include "Scripts/FrontEnd/RaceSceneController.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/FrontEnd/SaveDataHolder.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/UIToolkit/Controls/PelkTweener.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestScene.h"

namespace RaceResultsScreenTests {

using FrontEnd::RaceResultsScreen;
using FrontEnd::SaveData;
using RaceTests::Add;
namespace OE = OrvaneEngine;
namespace Texts = FrontEnd::FrontEndTexts;

// A star's tween, which draws nothing.
class ResultsStarTween : public Pelk::PelkTweener {
public:
    // Does nothing, as the tests look just at whether the tween is enabled.
    void OnUpdate(float, bool) {}
};

class ResultsScreen : public PelkTestScene::Scene {
public:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        // Drops the record an earlier test may have left in the holder, so the level chosen below
        // goes into one read from this test's own documents folder.
        FrontEnd::SaveDataHolder::get_Instance()->data = nullptr;
        SaveData* data = Save();
        data->group = 1;
        data->race = 2;
        OE::GameObject* tracks = Root("Tracks");
        setup = Add<FrontEnd::TrackSetup>(tracks);
        // One configuration per real level: the save data has 17 slots, and the last is no level.
        setup->levels = Array<FrontEnd::TrackLevelConfig*>::New(SaveData::kLevelSlots - 1);
        for (uintptr_t i = 0; i < setup->levels->Length(); ++i) {
            // Made bare, as a scene's records are read over zeroed fields.
            FrontEnd::TrackLevelConfig* level = (*setup->levels)[i] = FrontEnd::TrackLevelConfig::New();
            // The limits are in seconds: 300, 320 and 350 are shown as 05:00:00, 05:20:00 and
            // 05:50:00.
            level->threeStarTime = 300;
            level->twoStarTime = 320;
            level->oneStarTime = 350;
        }
        race = Add<Racing::RaceManager>(Root("Race"));
        race->raceMode = Racing::RaceMode::Standard;
        race->raceTime = 75.5f;
        race->playerPosition = 1;
        race->playerCar = Root("Player");
        // The register belongs on the player's car. The elimination test sets its flag, and a
        // spoiled scene removes it.
        racer = Add<Racing::RacerRegister>(race->playerCar);
        controller = Add<FrontEnd::RaceSceneController>(Root("Controller"));
        raceScreen = Add<FrontEnd::RaceScreen>(Root("Hud"));
        // The results panel waits inactive until the race pushes it.
        panel = Root("Results");
        // Switched off before the screen is added, so the results do not open during set-up.
        // Open() is what starts them.
        panel->SetActive(false);
        screen = Add<RaceResultsScreen>(panel);
        screen->titleLabel = Label("Title");
        screen->nextButton = RaceTests::NewObject("Next", panel);
        screen->positionLabel = Label("Position");
        screen->positionSuffixLabel = Label("Suffix");
        screen->targetsHeader = Label("Targets");
        screen->raceTimeLabel = Label("Time");
        screen->threeStarTimeLabel = Label("Three");
        screen->twoStarTimeLabel = Label("Two");
        screen->oneStarTimeLabel = Label("One");
        screen->stars = Array<OE::GameObject*>::New(3);
        for (uintptr_t i = 0; i < 3; ++i) {
            OE::GameObject* star = RaceTests::NewObject("Star" + std::to_string(i), panel);
            auto* tween = Add<ResultsStarTween>(star);
            tween->duration = 0.3f;
            // The glow is the star's first child and starts hidden; the reveal test reaches it
            // with GetChild(0).
            RaceTests::NewObject("Glow", star)->SetActive(false);
            (*screen->stars)[i] = star;
        }
        // The scene's components start, the race under way.
        RunFrame(0.05);
        // The set-up frame does not count, so reveal times are measured from the opening of the
        // results.
        realNow = 0.0;
    }
    void TearDown() override
    {
        // Opening the results slows the game, so normal speed is put back for the tests that
        // follow.
        OE::Time::set_timeScale(1.0f);
        PelkTestScene::Scene::TearDown();
    }

    static SaveData* Save() { return FrontEnd::ProgressStore::GetSaveData(); }
    Pelk::UILabel* Label(const char* name) { return Add<Pelk::UILabel>(RaceTests::NewObject(name, panel)); }
    static std::string TextOf(Pelk::UILabel* label) { return ScriptString::ToUtf8(label->get_text()); }
    static bool Shown(Pelk::UILabel* label) { return label->get_gameObject()->get_activeSelf(); }
    // Exact comparison serves here, as the colour is set and not computed. Blue is not looked at.
    static bool Red(Pelk::UILabel* label) { return label->get_color().g == 0.0f && label->get_color().r == 1.0f; }
    OE::GameObject* Star(int i) { return (*screen->stars)[static_cast<uintptr_t>(i)]; }
    int StarsShown()
    {
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            shown += Star(i)->get_activeSelf() ? 1 : 0;
        return shown;
    }
    // Level 1 * 4 + 2 = 6, from the group and race that SetUp selects. Those two places have to
    // change together. NextOpen() looks at slot 7.
    int32_t Level() const { return 1 * SaveData::kRacesPerGroup + 2; }
    int32_t StoredStars() { return (*Save()->levelStars)[static_cast<uintptr_t>(Level())]; }
    bool NextOpen() { return (*Save()->unlockedLevels)[static_cast<uintptr_t>(Level() + 1)]; }

    // One frame of real time as the player loop runs it: the controller's
    // update, then the coroutines.
    void RunFrame(double seconds)
    {
        // The clock moves first, so that AdvanceFrame finds the new time and the controller and
        // coroutines run on it.
        clock.Advance(seconds);
        realNow += seconds;
        time->AdvanceFrame();
        controller->Update();
        DelayedCallManager& calls = DelayedCallManagerInstance();
        calls.Update(kDelayedCallFrameStart);
        calls.Update(kDelayedCallUpdate);
        calls.Update(kDelayedCallEndOfFrame);
    }
    void RunFor(double seconds)
    {
        // Adding up 0.05 is not exact in binary. Without the small allowance a sum just short of
        // the target could run one frame too many.
        for (double run = 0.0; run < seconds - 1e-9; run += 0.05)
            RunFrame(0.05);
    }
    // Opens the results as the race screen's push does.
    void Open() { panel->SetActive(true); }
    void Close() { panel->SetActive(false); }

    ManualHostClock clock;
    FrontEndTestSupport::TemporaryDocuments documents{"results-screen"};
    double realNow = 0.0;
    FrontEnd::TrackSetup* setup = nullptr;
    Racing::RaceManager* race = nullptr;
    Racing::RacerRegister* racer = nullptr;
    FrontEnd::RaceSceneController* controller = nullptr;
    FrontEnd::RaceScreen* raceScreen = nullptr;
    OE::GameObject* panel = nullptr;
    RaceResultsScreen* screen = nullptr;
};

TEST_F(ResultsScreen, FirstPlaceRevealsThreeStarsOnTheRealClockWhileTheRaceRunsSlowed)
{
    Open();
    EXPECT_EQ(controller->mode, FrontEnd::RaceSceneController::kSlowMotion);
    EXPECT_EQ(TextOf(screen->titleLabel), Texts::kFinishTitle);
    EXPECT_FALSE(Red(screen->titleLabel));
    EXPECT_TRUE(screen->nextButton->get_activeSelf());
    EXPECT_EQ(TextOf(screen->raceTimeLabel), "01:15:50");
    // No frame has run since Open(), so the stars are stored before the first one is shown.
    // Leaving during the reveal would not lose them.
    EXPECT_EQ(StoredStars(), 3) << "recorded when the routine starts";
    EXPECT_TRUE(NextOpen());
    const double gameStart = time->GetCurTime();
    std::vector<double> revealedAt(3, -1.0);
    while (realNow < 2.5) {
        RunFrame(0.05);
        EXPECT_FLOAT_EQ(OE::Time::get_timeScale(), FrontEnd::RaceSceneController::kSlowMotionScale);
        // Keeps the first frame in which a star is seen; -1 marks one not yet revealed.
        for (int i = 0; i < 3; ++i)
            if (revealedAt[i] < 0.0 && Star(i)->get_activeSelf())
                revealedAt[i] = realNow;
    }
    // The tolerance is just over half a frame of 0.05, so no neighbouring frame passes. The times
    // are real seconds, though the race runs at 0.15.
    EXPECT_NEAR(revealedAt[0], 0.9, 0.026);
    EXPECT_NEAR(revealedAt[1], 1.3, 0.026);
    EXPECT_NEAR(revealedAt[2], 2.0, 0.026);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Star(i)->get_transform()->GetChild(0)->get_gameObject()->get_activeSelf()) << "glow " << i;
        EXPECT_TRUE(Star(i)->GetComponent<ResultsStarTween>()->get_enabled()) << "tween " << i << " plays";
    }
    // 2.5 real seconds make about 0.375 on the race clock; at full speed it would be 2.5.
    EXPECT_LT(time->GetCurTime() - gameStart, 0.5) << "the race clock ran at 0.15 of the real one";
}

TEST_F(ResultsScreen, PositionsGiveTheirStarsAndSuffixes)
{
    struct Case {
        int32_t position;
        int stars;
        const char* suffix;
    };
    const Case cases[] = {{1, 3, Texts::kFirstSuffix},
                          {2, 2, Texts::kSecondSuffix},
                          {3, 1, Texts::kThirdSuffix},
                          {4, 0, Texts::kOtherSuffix},
                          {7, 0, Texts::kOtherSuffix}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        FrontEnd::SaveDataHolder::get_Instance()->data = nullptr;
        // A better result stays stored, so the three stars of the first case would hide what the
        // later ones earn. The group and race are set again because the record was dropped.
        FrontEnd::ProgressStore::ResetProgress();
        Save()->group = 1;
        Save()->race = 2;
        race->playerPosition = c.position;
        Open();
        // The third star comes at 2.0 seconds, so all that are due are out by then.
        RunFor(2.5);
        EXPECT_EQ(TextOf(screen->positionLabel), std::to_string(c.position));
        EXPECT_EQ(TextOf(screen->positionSuffixLabel), c.suffix);
        EXPECT_TRUE(Shown(screen->positionLabel));
        // A race decided by position shows the position and hides the time limits. The timed run
        // below has it the other way round.
        EXPECT_FALSE(Shown(screen->targetsHeader));
        EXPECT_FALSE(Shown(screen->threeStarTimeLabel));
        EXPECT_EQ(StarsShown(), c.stars);
        EXPECT_EQ(StoredStars(), c.stars);
        EXPECT_EQ(NextOpen(), c.stars > 0) << "fourth or worse leaves the next level locked";
        // The panel has to go inactive before the next Open() can start the results again.
        Close();
    }
}

TEST_F(ResultsScreen, AnEliminatedPlayerGetsTheRedFailureTitleAndNoStars)
{
    racer->eliminated = true;
    race->raceMode = Racing::RaceMode::Knockout;
    // First place alone would earn three stars. The elimination outweighs it.
    race->playerPosition = 1;
    Open();
    RunFor(2.5);
    EXPECT_EQ(TextOf(screen->titleLabel), Texts::kFailureTitle);
    EXPECT_TRUE(Red(screen->titleLabel));
    EXPECT_FALSE(screen->nextButton->get_activeSelf());
    EXPECT_EQ(StarsShown(), 0);
    EXPECT_EQ(StoredStars(), 0);
    EXPECT_FALSE(NextOpen()) << "a knocked-out player does not open the next level";
}

TEST_F(ResultsScreen, ABetterResultRaisesTheStoredStarsAndAWorseOneLeavesThem)
{
    // Pairs of finishing position and stars stored afterwards. Nothing is reset between the runs:
    // third place earns 1 and fifth earns 0, yet the 3 from the win stays.
    const std::pair<int32_t, int32_t> runs[] = {{2, 2}, {1, 3}, {3, 3}, {5, 3}};
    for (const auto& [position, stored] : runs) {
        race->playerPosition = position;
        Open();
        RunFor(2.5);
        EXPECT_EQ(StoredStars(), stored) << "after finishing " << position;
        Close();
    }
}

TEST_F(ResultsScreen, TheTimedRunShowsTheLimitsAndTakesTheRaceScreensStars)
{
    (*setup->levels)[static_cast<uintptr_t>(Level())]->mode = 2;
    race->raceMode = Racing::RaceMode::TimeTrial;
    race->raceTime = 315.0f;
    // The stars come from the race screen's timerState. The time fits it, as 315 lies between the
    // limits of 300 and 320.
    raceScreen->timerState = 2;
    // Made before Open(), as the three-star time is logged while the results open.
    ConsoleCapture console;
    Open();
    RunFor(2.0);
    EXPECT_TRUE(Shown(screen->targetsHeader));
    EXPECT_FALSE(Shown(screen->positionLabel));
    EXPECT_FALSE(Shown(screen->positionSuffixLabel));
    EXPECT_EQ(TextOf(screen->titleLabel), Texts::kFinishTitle);
    EXPECT_TRUE(screen->nextButton->get_activeSelf());
    EXPECT_EQ(TextOf(screen->threeStarTimeLabel), "05:00:00");
    EXPECT_EQ(TextOf(screen->twoStarTimeLabel), "05:20:00");
    EXPECT_EQ(TextOf(screen->oneStarTimeLabel), "05:50:00");
    EXPECT_TRUE(Shown(screen->oneStarTimeLabel));
    EXPECT_EQ(ConsoleCapture::Count("05:00:00"), 1u) << "the three-star time is logged";
    EXPECT_EQ(StarsShown(), 2);
    EXPECT_EQ(StoredStars(), 2);
}

TEST_F(ResultsScreen, ATimedRunPastTheLastLimitShowsTheRedTimeOutAndNoNextButton)
{
    race->raceMode = Racing::RaceMode::TimeTrial;
    // 360 is past the last limit of 350, and timerState 0 stands for no stars. The title is the
    // time-out one, not the failure title of an eliminated player.
    race->raceTime = 360.0f;
    raceScreen->timerState = 0;
    Open();
    RunFor(2.5);
    EXPECT_EQ(TextOf(screen->titleLabel), Texts::kTimeOutTitle);
    EXPECT_TRUE(Red(screen->titleLabel));
    EXPECT_FALSE(screen->nextButton->get_activeSelf());
    EXPECT_EQ(StarsShown(), 0);
    EXPECT_EQ(StoredStars(), 0);
    EXPECT_FALSE(NextOpen());
}

TEST(ResultsTimeFormat, WritesMinutesSecondsAndHundredths)
{
    // This test has no fixture, so the bindings are started here, before FormatTime makes script
    // strings.
    StartScriptBindings(true);
    // Minutes are not carried into hours, so 3600 seconds give 60:00:00. Zero, negative times,
    // infinity and NaN share the empty time.
    const std::pair<float, std::string> cases[] = {
        {65.5f, "01:05:50"},
        {75.5f, "01:15:50"},
        {59.995f, "00:59:99"},  // 99 hundredths stay 99
        {0.01f, "00:00:01"},
        {3600.0f, "60:00:00"},
        {0.0f, Texts::kEmptyTime},
        {-4.0f, Texts::kEmptyTime},
        {std::numeric_limits<float>::quiet_NaN(), Texts::kEmptyTime},
        {std::numeric_limits<float>::infinity(), Texts::kEmptyTime},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(RaceResultsScreen::FormatTimeText(seconds), text) << seconds;
        EXPECT_EQ(ScriptString::ToUtf8(RaceResultsScreen::FormatTime(seconds)), text) << seconds;
    }
}

// A scene set up wrongly: what is spoiled before the results open.
struct SpoiledScene {
    const char* name;
    // A plain function pointer, so the lambdas below capture nothing and reach the scene through
    // the fixture they are given. The fixture's members are public for that.
    void (*spoil)(ResultsScreen&);
};

// SetUp still builds the whole, correct scene. The spoiling comes after it, so each case differs
// in what its function changes.
class ResultsScreenSpoiled : public ResultsScreen, public ::testing::WithParamInterface<SpoiledScene> {};

// The names become parts of test names, so GoogleTest wants them unique and made of letters,
// digits or underscores. The scene is otherwise a win, which earns three stars: progress would
// change if an error came too late.
const SpoiledScene kSpoiledScenes[] = {
    {"TitleLabelUnset", [](ResultsScreen& t) { t.screen->titleLabel = nullptr; }},
    {"RaceTimeLabelUnset", [](ResultsScreen& t) { t.screen->raceTimeLabel = nullptr; }},
    {"OneStarLabelDestroyed",
     [](ResultsScreen& t) { OE::Object::DestroyImmediate(t.screen->oneStarTimeLabel->get_gameObject()); }},
    {"StarsUnset", [](ResultsScreen& t) { t.screen->stars = nullptr; }},
    {"FewerStarsThanEarned", [](ResultsScreen& t) { t.screen->stars = Array<OE::GameObject*>::New(2); }},
    {"NoRacerRegister", [](ResultsScreen& t) { OE::Object::DestroyImmediate(t.racer); }},
    {"NoPlayerCar", [](ResultsScreen& t) { t.race->playerCar = nullptr; }},
    {"RaceTimeNotANumber", [](ResultsScreen& t) { t.race->raceTime = std::numeric_limits<float>::quiet_NaN(); }},
    {"RaceTimeInfinite", [](ResultsScreen& t) { t.race->raceTime = std::numeric_limits<float>::infinity(); }},
    {"TimedLevelOutOfRange",
     [](ResultsScreen& t) {
         t.race->raceMode = Racing::RaceMode::TimeTrial;
         t.raceScreen->timerState = 3;
         // Group 9 with race 2 is level 38, far past the 16 configurations. timerState 3 would
         // earn three stars if the level were not checked.
         ResultsScreen::Save()->group = 9;
     }},
    {"TimedRunWithoutRaceScreen",
     [](ResultsScreen& t) {
         t.race->raceMode = Racing::RaceMode::TimeTrial;
         OE::Object::DestroyImmediate(t.raceScreen);
     }},
};

TEST_P(ResultsScreenSpoiled, LogsOneErrorNamingTheObjectAndChangesNoProgress)
{
    const int32_t coins = Save()->coins;
    // Spoiled before the panel opens, so the screen meets the fault at its very start.
    GetParam().spoil(*this);
    ConsoleCapture console;
    Open();
    RunFor(2.5);
    // The text names the component and its object, and has to appear exactly once over the opening
    // and all the frames after it.
    EXPECT_EQ(ConsoleCapture::Count("RaceResultsScreen (Results)"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(Save()->coins, coins);
    // The spare slot is included. An error raised after the stars were recorded would leave level
    // 6 or the flag of level 7 changed.
    for (int32_t level = 0; level < SaveData::kLevelSlots; ++level) {
        EXPECT_EQ((*Save()->levelStars)[static_cast<uintptr_t>(level)], 0) << "level " << level;
        EXPECT_EQ((*Save()->unlockedLevels)[static_cast<uintptr_t>(level)], false) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ResultsScreenSpoiled, ::testing::ValuesIn(kSpoiledScenes),
                         [](const ::testing::TestParamInfo<SpoiledScene>& info) {
                             // Names the test after its scene instead of its index, so a failure
                             // tells which one it was.
                             return std::string(info.param.name);
                         });

}  // namespace RaceResultsScreenTests
// Stands outside the namespace, hence the full name. The base class and the overridden method
// given here have to match the declaration of ResultsStarTween.
ORVANE_SCRIPT_CLASS(RaceResultsScreenTests::ResultsStarTween, Pelk::PelkTweener, VIRTUAL_METHOD(OnUpdate));
