// orvane-test: game-scripts
// The race screen: the timer display, the timed run's count-down to the star
// limits, the labels copied from the race, the countdown digits, the
// indicator, the results and what an unfinished scene does to it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/ProgressStore.h"
#include "Scripts/FrontEnd/RaceScreen.h"
#include "Scripts/FrontEnd/SaveData.h"
#include "Scripts/FrontEnd/TrackSetup.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/UIToolkit/UI/UILabel.h"
#include "UIToolkit/PelkTestScene.h"

namespace RaceScreenTests {

using FrontEnd::RaceScreen;
using Racing::RaceMode;
using RaceTests::Add;
namespace OE = OrvaneEngine;

// Feeds a RaceScreen with hand-set race values and level records, then reads back its label texts,
// colours, active flags, opened panels and logged errors. Build wires a whole scene; a test
// changes the level or the race, calls Setup, and then calls Refresh once for each frame it needs.
// The level's kind has to be set before Setup, which picks the colours and the idle timer state
// from it. The timer state lasts from one Refresh to the next, so rows of a case table that share
// a scene depend on their order.
std::string TextOf(Pelk::UILabel* label) { return ScriptString::ToUtf8(label->get_text()); }

// Compares all four channels, alpha included, with a tolerance of 1e-6. That absorbs float
// rounding, while one step of an 8-bit channel, about 0.0039, still counts as different. A channel
// that is not a number never matches.
bool SameColour(OE::Color a, OE::Color b)
{
    return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
           std::fabs(a.a - b.a) < 1e-6f;
}

class RaceHud : public PelkTestScene::Scene {
protected:
    void SetUp() override
    {
        PelkTestScene::Scene::SetUp();
        Build();
    }
    void TearDown() override
    {
        PelkTestScene::Scene::TearDown();
        // Emptied after the base has taken the scene down, so that no pointers to this test's
        // objects stay in the list.
        roots.clear();
    }
    // Destroys the scene's objects and builds them again.
    void Rebuild()
    {
        // The spoiled cases destroy components, not their objects, so every entry here is still a
        // whole object when it is destroyed.
        for (OE::GameObject* go : roots)
            OE::Object::DestroyImmediate(go);
        // Must happen before Build adds the new objects; otherwise the next Rebuild would destroy
        // the old ones a second time.
        roots.clear();
        Build();
    }
    // The level records, the UI manager, the race and the screen with every
    // field set.
    void Build()
    {
        FrontEnd::SaveData* saved = FrontEnd::ProgressStore::GetSaveData();
        // Group 0 and race 1 select the second record, the one Level() returns; the two must
        // agree. Setting them in Build also undoes the case that moves the race past the records.
        saved->group = 0;
        saved->race = 1;
        tracks = Add<FrontEnd::TrackSetup>(Root("Tracks"));
        // Two records, so race 3 has none.
        tracks->levels = Array<FrontEnd::TrackLevelConfig*>::New(2);
        for (uintptr_t i = 0; i < 2; ++i)
            (*tracks->levels)[i] = FrontEnd::TrackLevelConfig::New();
        menus = Add<FrontEnd::GameUIManager>(Root("Menus"));
        race = Add<Racing::RaceManager>(Root("Race"));
        screen = Add<RaceScreen>(Root("Hud"));
        // Index i holds the object for the value i + 1: the digit 1 is at index 0 and the digit 4
        // at index 3.
        screen->countdownDigits = Array<OE::GameObject*>::New(4);
        for (uintptr_t i = 0; i < 4; ++i)
            (*screen->countdownDigits)[i] = Root(("Digit" + std::to_string(i + 1)).c_str());
        screen->countdownPanel = Root("Countdown");
        screen->positionLabel = Label("Position");
        screen->racersLabel = Label("Racers");
        screen->lapLabel = Label("Lap");
        screen->lapsLabel = Label("Laps");
        screen->timerMinutes = Label("TimerMinutes");
        screen->timerSeconds = Label("TimerSeconds");
        screen->timerHundredths = Label("TimerHundredths");
        // Extra widgets that only share the timer's colour. Each timer has one, so that TimerIn
        // and LapTimerIn can tell whether the extras are coloured along with the digits.
        screen->timerExtras = Array<Pelk::PelkWidget*>::New(1);
        (*screen->timerExtras)[0] = Label("TimerColon");
        screen->lapMinutes = Label("LapMinutes");
        screen->lapSeconds = Label("LapSeconds");
        screen->lapHundredths = Label("LapHundredths");
        screen->lapExtras = Array<Pelk::PelkWidget*>::New(1);
        (*screen->lapExtras)[0] = Label("LapColon");
        screen->speedLabel = Label("Speed");
        screen->indicator = Root("WrongWay");
        screen->resultsPanel = Root("Results");
    }
    Pelk::UILabel* Label(const char* name) { return Add<Pelk::UILabel>(Root(name)); }
    FrontEnd::TrackLevelConfig* Level() { return (*tracks->levels)[1]; }
    // Sets up a timed run. The limits are in seconds and go up from three stars to one. The
    // level's kind and the race's mode are separate fields: Setup colours by the first, and
    // Refresh leaves the standings alone by the second, so both are set here.
    void Timed(int32_t a, int32_t b, int32_t c)
    {
        Level()->mode = RaceScreen::kTimedLevel;
        Level()->threeStarTime = a;
        Level()->twoStarTime = b;
        Level()->oneStarTime = c;
        race->raceMode = RaceMode::TimeTrial;
    }
    // Joins the three labels. The colon and the dot come from here, so a label that loses its
    // leading zero shows up as a mismatch: 75.5 seconds needs "01", "15" and "50".
    std::string RaceTimer()
    {
        return TextOf(screen->timerMinutes) + ":" + TextOf(screen->timerSeconds) + "." +
               TextOf(screen->timerHundredths);
    }
    std::string LapTimer()
    {
        return TextOf(screen->lapMinutes) + ":" + TextOf(screen->lapSeconds) + "." + TextOf(screen->lapHundredths);
    }
    // Every widget of the race timer in the colour.
    bool TimerIn(OE::Color colour)
    {
        return SameColour(screen->timerMinutes->get_color(), colour) &&
               SameColour(screen->timerSeconds->get_color(), colour) &&
               SameColour(screen->timerHundredths->get_color(), colour) &&
               SameColour((*screen->timerExtras)[0]->get_color(), colour);
    }
    bool LapTimerIn(OE::Color colour)
    {
        return SameColour(screen->lapMinutes->get_color(), colour) &&
               SameColour(screen->lapSeconds->get_color(), colour) &&
               SameColour(screen->lapHundredths->get_color(), colour) &&
               SameColour((*screen->lapExtras)[0]->get_color(), colour);
    }
    // The number of panels on the manager's stack. Build pushes none, so 1 means that the results
    // were opened once.
    int32_t Pushed() { return menus->panelStack->get_Count(); }
    bool Active(OE::GameObject* go) { return go->get_activeSelf(); }

public:
    // Public because the spoiling functions of the unfinished-scene test reach these through a
    // RaceHud reference, which protected access from a derived test class does not allow.
    FrontEndTestSupport::TemporaryDocuments documents{"race-screen"};
    FrontEnd::TrackSetup* tracks = nullptr;
    FrontEnd::GameUIManager* menus = nullptr;
    Racing::RaceManager* race = nullptr;
    RaceScreen* screen = nullptr;
};

TEST_F(RaceHud, TimesShowMinutesSecondsAndHundredthsOfTheirTimer)
{
    struct Case {
        float seconds;
        const char* shown;
    };
    // Fractions are cut, not rounded: 59.995 stays at 00:59.99 and does not become a minute.
    // Negative times show zero. Minutes wrap at the hour: 3661.25 is 61 minutes and 1.25 seconds,
    // shown as 01:01.25. The float 0.29 lies just under 0.29, so cutting its exact value times 100
    // would give 28; the display must give 29.
    const Case cases[] = {{75.5f, "01:15.50"},   {59.995f, "00:59.99"}, {-3.0f, "00:00.00"},
                          {0.0f, "00:00.00"},    {3661.25f, "01:01.25"}, {0.999f, "00:00.99"},
                          {600.0f, "10:00.00"},  {0.29f, "00:00.29"}};
    for (const Case& c : cases)
    {
        screen->ShowRaceTime(c.seconds);
        screen->ShowLapTime(c.seconds);
        EXPECT_EQ(RaceTimer(), c.shown) << c.seconds;
        EXPECT_EQ(LapTimer(), c.shown) << c.seconds << " on the lap timer";
    }
}

TEST_F(RaceHud, ATimedRunCountsDownToEachStarLimitInItsColour)
{
    Timed(300, 320, 350);
    // Setup comes after the limits, because it already shows the three-star limit while the timer
    // is idle.
    screen->Setup();
    EXPECT_EQ(screen->timerState, RaceScreen::kTimerIdle);
    EXPECT_EQ(RaceTimer(), "05:00.00") << "the three-star limit before the start";
    EXPECT_TRUE(TimerIn(RaceScreen::kGreen));
    struct Case {
        float raceTime;
        const char* shown;
        int32_t state;
        OE::Color colour;
        // The total on the stack after this row, not what the row adds; the last row therefore
        // still says 1.
        int32_t pushed;
    };
    // Worked with the limits 300, 320 and 350. At 250 the timer shows 300 - 250 = 50 seconds in
    // green. At exactly 300 it shows zero and the band has not changed yet. At 310 it counts to
    // the next limit, 320 - 310 = 10, in amber, and at 340 it shows 350 - 340 = 10 in red. Past
    // 350 it stays at zero in state 0 and the results open. The times must go up, since the state
    // is carried from row to row.
    const Case cases[] = {{250, "00:50.00", 3, RaceScreen::kGreen, 0},
                          {300, "00:00.00", 3, RaceScreen::kGreen, 0},
                          {310, "00:10.00", 2, RaceScreen::kAmber, 0},
                          {320, "00:00.00", 2, RaceScreen::kAmber, 0},
                          {340, "00:10.00", 1, RaceScreen::kRed, 0},
                          {350.5f, "00:00.00", 0, RaceScreen::kRed, 1},
                          {400, "00:00.00", 0, RaceScreen::kRed, 1}};
    for (const Case& c : cases)
    {
        race->raceTime = c.raceTime;
        screen->Refresh();
        EXPECT_EQ(RaceTimer(), c.shown) << c.raceTime;
        EXPECT_EQ(screen->timerState, c.state) << c.raceTime;
        EXPECT_TRUE(TimerIn(c.colour)) << c.raceTime;
        EXPECT_EQ(Pushed(), c.pushed) << c.raceTime;
    }
    // The rows compare with the constant itself, so this line is what pins its actual value.
    EXPECT_TRUE(SameColour(RaceScreen::kAmber, {0.8235294f, 0.6627451f, 0.0f, 1.0f}));
    EXPECT_EQ((*menus->panelStack)[0], screen->resultsPanel);
}

TEST_F(RaceHud, ABandJumpedOverIsSkippedAndTheResultsOpenOnce)
{
    Timed(30, 40, 50);
    screen->Setup();
    // From the idle state straight past 30 and 40: a single Refresh has to land in the last band
    // without a frame spent in the amber one.
    race->raceTime = 45;
    screen->Refresh();
    EXPECT_EQ(screen->timerState, 1);
    EXPECT_TRUE(TimerIn(RaceScreen::kRed));
    race->raceTime = 60;
    // The time stays past the last limit for three frames, and only the first of them may push the
    // results.
    for (int frame = 0; frame < 3; ++frame)
        screen->Refresh();
    EXPECT_EQ(Pushed(), 1);
}

TEST_F(RaceHud, SetupColoursTheTimersAndStandingsByTheLevelsKind)
{
    struct Case {
        int32_t kind;
        OE::Color timer, lapTimer, standings;
    };
    const Case cases[] = {{RaceScreen::kTimedLevel, RaceScreen::kGreen, RaceScreen::kGrey, RaceScreen::kGrey},
                          {0, RaceScreen::kWhite, RaceScreen::kWhite, RaceScreen::kWhite},
                          {1, RaceScreen::kWhite, RaceScreen::kWhite, RaceScreen::kWhite}};
    for (const Case& c : cases)
    {
        // Only the level's kind changes between the rows; the race's mode is left alone, so the
        // colours come from the record.
        Level()->mode = c.kind;
        // The panel is turned off and the third digit on, the opposite of what Setup must leave
        // behind, and again in each round.
        screen->countdownPanel->SetActive(false);
        (*screen->countdownDigits)[2]->SetActive(true);
        screen->Setup();
        EXPECT_EQ(screen->timerState, RaceScreen::kTimerIdle);
        EXPECT_TRUE(TimerIn(c.timer)) << c.kind;
        EXPECT_TRUE(LapTimerIn(c.lapTimer)) << c.kind;
        EXPECT_TRUE(SameColour(screen->positionLabel->get_color(), c.standings)) << c.kind;
        EXPECT_TRUE(SameColour(screen->racersLabel->get_color(), c.standings)) << c.kind;
        EXPECT_TRUE(Active(screen->countdownPanel));
        for (uintptr_t i = 0; i < 4; ++i)
            EXPECT_FALSE(Active((*screen->countdownDigits)[i])) << c.kind << ", digit " << i;
    }
    // The last row left a kind that is not timed, so the timed one is set again before the
    // placeholder texts are checked.
    Level()->mode = RaceScreen::kTimedLevel;
    screen->Setup();
    EXPECT_EQ(TextOf(screen->positionLabel), FrontEnd::FrontEndTexts::kNoPosition);
    EXPECT_EQ(TextOf(screen->racersLabel), FrontEnd::FrontEndTexts::kNoPosition);
}

TEST_F(RaceHud, RefreshCopiesTheRaceIntoTheLabels)
{
    screen->Setup();
    race->raceMode = RaceMode::Standard;
    race->playerPosition = 3;
    // The count of racers and the number remaining differ on purpose: in a standard race the label
    // must show the 6, not the 2.
    race->racerCount = 6;
    race->racersRemaining = 2;
    race->playerLap = 2;
    race->raceTime = 75.5f;
    race->currentLapTime = 12.25f;
    race->playerCar = Root("Player");
    auto* body = Add<OE::Rigidbody>(race->playerCar);
    body->set_useGravity(false);
    // The speed is the length of the whole vector, here from its x and z parts: 5 m/s times 3.6 is
    // 18 km/h.
    body->set_velocity({3.0f, 0.0f, 4.0f});  // 5 m/s
    screen->Refresh();
    EXPECT_EQ(TextOf(screen->positionLabel), "3");
    EXPECT_EQ(TextOf(screen->racersLabel), "6");
    EXPECT_EQ(TextOf(screen->lapLabel), "2");
    EXPECT_EQ(RaceTimer(), "01:15.50");
    EXPECT_EQ(LapTimer(), "00:12.25");
    EXPECT_EQ(TextOf(screen->speedLabel), "18");
    body->set_velocity({0.0f, 0.0f, 10.9f});  // 39.24 km/h, truncated
    screen->Refresh();
    EXPECT_EQ(TextOf(screen->speedLabel), "39");

    // A timed run leaves the standings' placeholder alone.
    race->raceMode = RaceMode::TimeTrial;
    // The position is still 3, so a Refresh that wrote the standings would replace this dash.
    screen->positionLabel->set_text(RaceTests::Text("-"));
    screen->Refresh();
    EXPECT_EQ(TextOf(screen->positionLabel), "-");
}

TEST_F(RaceHud, AnUnchangedNumberKeepsItsLabelsText)
{
    screen->Setup();
    race->raceMode = RaceMode::Standard;
    race->playerPosition = 2;
    race->raceTime = 12.5f;
    screen->Refresh();
    // The string objects are kept and compared by pointer below, so the check fails even if a
    // label is given a new string with the same text. From 12.5 to 12.75 seconds only the
    // hundredths change.
    ScriptString* position = screen->positionLabel->get_text();
    ScriptString* seconds = screen->timerSeconds->get_text();
    race->raceTime = 12.75f;
    screen->Refresh();
    EXPECT_EQ(screen->positionLabel->get_text(), position);
    EXPECT_EQ(screen->timerSeconds->get_text(), seconds);
    EXPECT_EQ(TextOf(screen->timerHundredths), "75");
}

TEST_F(RaceHud, InAnEliminationRaceThePositionIsRedWhileThePlayerIsLast)
{
    screen->Setup();
    race->raceMode = RaceMode::Knockout;
    race->racerCount = 6;
    struct Case {
        int32_t position, remaining;
        OE::Color colour;
    };
    // The player is last when the position equals the number remaining. The third row keeps
    // position 3 and lowers the remaining count from 4 to 3, so the colour has to change although
    // the number in the label does not. The racers label shows the remaining count here, not the 6
    // who started.
    const Case cases[] = {{4, 4, RaceScreen::kRed}, {3, 4, RaceScreen::kWhite}, {3, 3, RaceScreen::kRed}};
    for (const Case& c : cases)
    {
        race->playerPosition = c.position;
        race->racersRemaining = c.remaining;
        screen->Refresh();
        EXPECT_EQ(TextOf(screen->racersLabel), std::to_string(c.remaining));
        EXPECT_TRUE(SameColour(screen->positionLabel->get_color(), c.colour)) << c.position << " of " << c.remaining;
    }
}

TEST_F(RaceHud, TheCountdownShowsTheDigitOfEachValueAndHidesAtTheEnd)
{
    race->laps = 3;
    screen->Setup();
    struct Case {
        int32_t value;
        bool panel;
        bool digits[4];
    };
    // The digits add up from row to row: a value turns on its own digit and leaves the earlier
    // ones on. After 4 and 3, the jump to 1 leaves the digit 2 off, since its value never came.
    // The value 5 has no digit but keeps the panel open; zero and below turn everything off.
    const Case cases[] = {{5, true, {false, false, false, false}},
                          {4, true, {false, false, false, true}},
                          {3, true, {false, false, true, true}},
                          {1, true, {true, false, true, true}},
                          {0, false, {false, false, false, false}},
                          {-1, false, {false, false, false, false}}};
    for (const Case& c : cases)
    {
        screen->countdownValue = c.value;
        screen->ShowCountdown();
        EXPECT_EQ(TextOf(screen->lapsLabel), "3");
        EXPECT_EQ(Active(screen->countdownPanel), c.panel) << c.value;
        for (uintptr_t i = 0; i < 4; ++i)
            EXPECT_EQ(Active((*screen->countdownDigits)[i]), c.digits[i]) << "value " << c.value << ", digit " << i;
    }
}

TEST_F(RaceHud, TheIndicatorFollowsTheRace)
{
    // Called directly with both values, as turning the object on alone would not show that it can
    // be hidden again.
    screen->SetIndicator(true);
    EXPECT_TRUE(Active(screen->indicator));
    screen->SetIndicator(false);
    EXPECT_FALSE(Active(screen->indicator));
}

// What a scene left unfinished does: each fault is logged once, naming the
// screen's object, and the rest of the display goes on.
TEST_F(RaceHud, AnUnfinishedSceneLogsEachFaultOnceAndShowsTheRest)
{
    struct Case {
        const char* what;
        // A plain function pointer: the lambdas capture nothing and reach the scene only through
        // their argument, which by then refers to the rebuilt objects.
        void (*spoil)(RaceHud&);
        const char* error;
    };
    const Case cases[] = {
        {"no position label", [](RaceHud& t) { t.screen->positionLabel = nullptr; }, "positionLabel is not set"},
        {"no speed label", [](RaceHud& t) { t.screen->speedLabel = nullptr; }, "speedLabel is not set"},
        {"a destroyed timer label",
         [](RaceHud& t) { OE::Object::DestroyImmediate(t.screen->timerMinutes); },
         "timerMinutes is not set"},
        {"a hole in the lap extras", [](RaceHud& t) { (*t.screen->lapExtras)[0] = nullptr; },
         "an entry of lapExtras is not set"},
        {"no results panel", [](RaceHud& t) { t.screen->resultsPanel = nullptr; }, "resultsPanel is not set"},
        {"no UI manager", [](RaceHud& t) { OE::Object::DestroyImmediate(t.menus); },
         "no UI manager to push the results on"},
        {"a level index past the records", [](RaceHud&) { FrontEnd::ProgressStore::GetSaveData()->race = 3; },
         "the current level has no record"},
        {"a race time that is not a number",
         [](RaceHud& t) { t.race->raceTime = std::numeric_limits<float>::quiet_NaN(); },
         "a time that is not a finite number"},
        {"an endless lap time",
         [](RaceHud& t) { t.race->currentLapTime = std::numeric_limits<float>::infinity(); },
         "a time that is not a finite number"},
        {"too few digits", [](RaceHud& t) { t.screen->countdownDigits = Array<OE::GameObject*>::New(1); },
         "countdownDigits has no object"},
    };
    for (const Case& c : cases)
    {
        // A fresh scene for each case, so that the damage of one does not reach the next, and the
        // once-only logging starts over with a new screen.
        Rebuild();
        // A timed run, because passing its last limit is what makes Refresh open the results, the
        // path that the cases without a panel or a UI manager need.
        Timed(30, 40, 50);
        // After Timed, which writes to the level and the race, and before Setup, so that the fault
        // is there from the first call on.
        c.spoil(*this);
        ConsoleCapture console;
        screen->Setup();
        // With the limits 30, 40 and 50 these times fall in the first band, in the second, and
        // twice past the end, so a fault is met on several frames and must still be logged once.
        for (float t : {10.0f, 35.0f, 60.0f, 70.0f})
        {
            // Writing the time here would repair the case that sets it to not-a-number. The
            // endless lap time needs no such guard, as the loop leaves that field alone.
            if (!std::isnan(race->raceTime))
                race->raceTime = t;
            screen->Refresh();
        }
        // The value 2 needs index 1, which the array of one entry in the last case does not have.
        screen->countdownValue = 2;
        screen->ShowCountdown();
        // Asks for the results once more after the loop has already passed the last limit; a
        // missing panel or manager must not be reported again.
        screen->ShowResults();
        EXPECT_EQ(ConsoleCapture::Count(c.error), 1u) << c.what << "\n" << ConsoleCapture::Text();
        // The check above looks for the expected fault; this one counts the screen's message
        // prefix, so any further error from the same screen fails the case.
        EXPECT_EQ(ConsoleCapture::Count("RaceScreen on \"Hud\": "), 1u) << c.what << "\n" << ConsoleCapture::Text();
        // Shows that Refresh got as far as the speed despite the fault. The null test comes first
        // for the case that removes this very label.
        EXPECT_FALSE(screen->speedLabel != nullptr && TextOf(screen->speedLabel).empty()) << c.what;
    }
}

TEST_F(RaceHud, WithoutARaceManagerRefreshLogsOnceAndChangesNothing)
{
    // Removed before Setup, which must therefore also cope without a race; the single error has to
    // cover Setup and three frames.
    OE::Object::DestroyImmediate(race);
    ConsoleCapture console;
    screen->Setup();
    for (int frame = 0; frame < 3; ++frame)
        screen->Refresh();
    EXPECT_EQ(ConsoleCapture::Count("RaceScreen on \"Hud\": the scene has no race manager"), 1u)
        << ConsoleCapture::Text();
    // No text was ever given to this label, so finding it empty shows that neither Setup nor
    // Refresh wrote a lap without a race to read.
    EXPECT_EQ(TextOf(screen->lapLabel), "");
}

}  // namespace RaceScreenTests
