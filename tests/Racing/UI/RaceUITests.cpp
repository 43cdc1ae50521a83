// orvane-test: game-scripts
// The race HUD and the sample race HUD over a race manager: the windows a
// GUI pass declares (ids and rectangles), the texts they show, the two
// countdowns, the results and a HUD without its race manager.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Racing/RaceSceneSupport.h"
#include "Racing/UI/GUIPassTestSupport.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/GUI/Event.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GUI/GUIContent.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/Racing/UI/RaceUI.h"
#include "Scripts/Racing/UI/RaceUISample.h"

namespace RaceUITests {

using namespace RaceTests;
using Racing::RaceUI;
using Racing::RacerStanding;

// Builds race HUDs over a race manager and checks what they declare and what they say. Whole
// events go through Pass, after which Window finds a window by id for its rectangle; texts come
// from LastLabel, which calls one window function alone, or straight from the static text
// functions. NewHud runs Start and one Update before any pass, and the tests then set the HUD's
// switches or the race's records. The countdown, the start lights and the banner advance in steps,
// some in Update and some in GUI events, so the number and order of calls decide what a test sees.
std::string Utf8(ScriptString* text) { return text == nullptr ? "(null)" : ScriptString::ToUtf8(text); }

class RaceHudScene : public RaceScene {
protected:
    void SetUp() override
    {
        RaceScene::SetUp();
        CreateGUIState();
        ScreenManager& screen = CreateScreenManager();
        // Expected rectangles are computed from the size the screen manager reports, so the tests
        // do not rest on one fixed resolution.
        W = static_cast<float>(screen.GetWidth());
        H = static_cast<float>(screen.GetHeight());
        skin = OE::ScriptableObject::CreateInstance<OE::GUISkin>();
    }
    void TearDown() override
    {
        // These statics would outlive the fixture, so they are cleared before the screen manager
        // and the GUI state go.
        OE::Event::s_Current = nullptr;
        OE::GUI::s_Skin = nullptr;
        OE::GUISkin::s_CurrentSkin = nullptr;
        ReleaseScreenManager();
        // The windows the passes declared: the player's GUI manager owns them.
        ORVANE_DELETE(GetGUIState().windows, MemoryLabel::Default);
        // Cleared after the delete so that the GUI state is not destroyed while it still points at
        // freed windows.
        GetGUIState().windows = nullptr;
        DestroyGUIState();
    }

    template <class Hud = RaceUI>
    Hud* NewHud(OE::GameObject* host = nullptr)
    {
        // By default the HUD sits on the race manager's own object, which is where its Start can
        // find the manager. Another host is for tests that want it elsewhere, and the template
        // argument lets the sample HUD share the same start.
        Hud* hud = Add<Hud>(host != nullptr ? host : race->get_gameObject());
        hud->Start();
        hud->Update();
        return hud;
    }
    // Records join the standings in the order of the calls, so the racer added last is the last
    // row of a window and the one LastLabel reports.
    RacerStanding* Racer(const char* name, float distanceLeft)
    {
        RacerStanding* record = RacerStanding::New();
        record->racerName = Text(name);
        record->distanceLeft = distanceLeft;
        race->standings->Add(record);
        return record;
    }

    // One event of that type through the HUD's GUI method and the windows it
    // declared, as the player's GUI manager runs it.
    void Pass(RaceUI* hud, int64_t type)
    {
        // No mouse position is given, as these tests only look at windows and texts and click
        // nothing.
        RunGUIEvent(owner, skin, type, std::nullopt, [hud] { hud->OnGUI(); });
    }
    // A layout and a repaint pass.
    void Passes(RaceUI* hud)
    {
        // Two GUI events in this order. Code that acts once per event therefore runs twice for
        // each call, which the banner tests count on.
        Pass(hud, GUIInputEvent::kLayout);
        Pass(hud, GUIInputEvent::kRepaint);
    }
    // The window of that id the last passes kept; null for none.
    GUIWindow* Window(int32_t id)
    {
        // Null covers both no window set at all and a set without this id. A window that is not
        // declared again in later passes is gone, so the hidden checks can use it.
        GUIWindowSet* windows = GetGUIState().windows;
        return windows == nullptr ? nullptr : windows->FindWindow(id);
    }
    // The text the window function's last label drew, the function called
    // on its own in a layout event.
    template <class Draw>
    std::string LastLabel(Draw&& draw)
    {
        // Emptied first, so that a function which draws no label leaves a null text, read as
        // "(null)", instead of one from an earlier call.
        OE::GUIContent::ClearScratchContents();
        GUIState& state = GetGUIState();
        OE::Event* event = NewScriptObject<OE::Event>();
        event->Init();
        event->set_type(static_cast<int32_t>(GUIInputEvent::kLayout));
        // The event has to be current before BeginFrame, which reads it through the GUI state.
        OE::Event::set_current(event);
        state.clipState.BeginFrame(*state.currentEvent);
        state.StartGUICall(owner);
        OE::GUI::s_Skin = skin;
        OE::GUISkin::s_CurrentSkin = skin;
        draw();
        // The GUI call and the clip frame are closed in the reverse of the order in which they
        // were opened. The scratch text is read after that and still holds the last label.
        state.EndGUICall();
        state.clipState.EndFrame(*state.currentEvent);
        return Utf8(OE::GUIContent::s_Text->m_Text);
    }

    // One owner state serves the passes and LastLabel alike, so it carries over from one event to
    // the next as it would for a HUD in play.
    OwnerGUIState owner;
    OE::GUISkin* skin = nullptr;
    // The screen's size in pixels.
    float W = 0;
    float H = 0;
};

// The two sides are different rectangle types, so they are compared field by field, which also
// makes a failure name the side that is off.
void ExpectRect(const Rectf& actual, const OE::Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// Size and content do not matter here; the start lights test only needs a texture that is not
// null.
OE::Texture* NewTexture() { return OE::Texture2D::New(4, 4); }

TEST(RaceHudTime, MinutesSecondsAndHundredthsInTwoDigitsEachAndAPlaceholderForNoTime)
{
    // This test has no fixture, and the formatted texts are script strings, so the script side is
    // started here.
    StartScriptBindings(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // `variant` picks the mark before the hundredths: 2 writes a colon, 1 a point. Without
    // hundredths the text ends after the seconds. 3725.5 s is 1 h 2 min 5.5 s, which gives
    // 02:05:50 once the hour is dropped.
    struct Case {
        bool hundredths;
        float seconds;
        int32_t variant;
        const char* text;
    } const cases[] = {
        {true, 3725.5f, 2, "02:05:50"},  // the hour is dropped
        {true, 3725.5f, 1, "02:05.50"},
        {false, 3725.5f, 2, "02:05"},
        {true, 61.25f, 2, "01:01:25"},
        {true, 0.0f, 2, RaceUI::kTimePlaceholder},
        {true, -3.0f, 1, RaceUI::kTimePlaceholder},
        {true, nan, 2, RaceUI::kTimePlaceholder},
        {true, std::numeric_limits<float>::infinity(), 2, RaceUI::kTimePlaceholder},
        {true, 59.996f, 1, "00:59.99"},  // never a three-digit hundredths
        {true, 12.9996f, 1, "00:13.00"},  // seconds and hundredths of one rounding
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(RaceUI::FormatRaceTime(c.hundredths, c.seconds, c.variant)), c.text) << c.seconds;
    // Far beyond any race: still two digits each.
    EXPECT_EQ(Utf8(RaceUI::FormatRaceTime(true, 1e30f, 1)).size(), 8u);
}

TEST_F(RaceHudScene, EachVisibleWindowHasItsIdAndRectangle)
{
    Racer("Ann", 120);
    RaceUI* hud = NewHud();
    // These three windows have switches of their own, while the standings, lap and remaining
    // windows appear without being asked for.
    hud->set_ShowWrongWay(true);
    hud->set_ShowTimeLeft(true);
    hud->set_ShowSpeedTraps(true);
    Passes(hud);
    struct Case {
        int32_t id;
        OE::Rect rect;
    } const cases[] = {
        {50, {W - 200, 20, 300, 300}},  // over the speed traps' window of the same rectangle
        {60, {W - 200, 20, 300, 300}},
        {1, {10, 20, 300, 215}},
        {100, {W / 2 - 150, 20, 300, 215}},
        {110, {W / 2 - 50, 100, 100, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        GUIWindow* window = Window(c.id);
        ASSERT_NE(window, nullptr);
        ExpectRect(window->rect, c.rect);
    }
    // 70 belongs to the countdown or the lights, 80 to the banner and 90 to the results, and
    // nothing here has started any of them.
    for (int32_t hidden : {70, 80, 90})
        EXPECT_EQ(Window(hidden), nullptr) << hidden;
}

TEST_F(RaceHudScene, TheCountdownAndTheStartLightsShareAWindowId)
{
    RaceUI* hud = NewHud();
    hud->set_ShownCountdown(3);
    hud->set_ShowCountdown(true);
    Passes(hud);
    ASSERT_NE(Window(70), nullptr);
    ExpectRect(Window(70)->rect, {W / 2 - 300, H / 2 - 100, 600, 200});

    // Only one of the two may be on for the second check. As the id is the same, the size tells
    // them apart: 600 x 200 for the countdown, 300 x 150 for the lights.
    hud->set_ShowCountdown(false);
    hud->showStartLights = true;
    Passes(hud);
    ASSERT_NE(Window(70), nullptr);
    ExpectRect(Window(70)->rect, {W / 2 - 150, H / 2 - 100, 300, 150});
}

TEST_F(RaceHudScene, TheNumericCountdownGetsReadyThenClosesAtZeroAndStartsTheBanner)
{
    RaceUI* hud = NewHud();
    // The full count of 5 shows the get-ready text and a lower one, such as 2, shows its number,
    // so the race's setting has to match the first value shown.
    race->countdownSeconds = 5;
    hud->set_ShownCountdown(5);
    EXPECT_EQ(Utf8(hud->CountdownText()), RaceUI::kGetReadyText);
    hud->set_ShownCountdown(2);
    EXPECT_EQ(Utf8(hud->CountdownText()), "2");

    // At zero the countdown closes itself during the GUI passes and sets the banner going. The
    // banner's window is there after the next pair of passes, when id 70 is no longer declared.
    hud->set_ShownCountdown(0);
    hud->set_ShowCountdown(true);
    Passes(hud);
    EXPECT_FALSE(hud->showCountdown) << "closed on its first pass";
    EXPECT_TRUE(hud->goRunning);
    Passes(hud);
    EXPECT_TRUE(hud->showGo);
    ASSERT_NE(Window(80), nullptr);
    EXPECT_EQ(Window(70), nullptr);
    EXPECT_EQ(LastLabel([&] { hud->DrawGoWindow(80); }), RaceUI::kGoText);
}

TEST_F(RaceHudScene, WithTheLightsStyleHidingTheCountdownStartsTheLights)
{
    RaceUI* hud = NewHud();
    // The style decides what hiding does. With 1 the window just closes; with 2 the same call also
    // sets the lights running.
    hud->countdownStyle = 1;
    hud->set_ShowCountdown(true);
    hud->set_ShowCountdown(false);
    EXPECT_FALSE(hud->showCountdown);
    EXPECT_FALSE(hud->lightsRunning) << "style 1 only hides the numeric window";

    hud->countdownStyle = 2;
    hud->set_ShowCountdown(false);
    EXPECT_TRUE(hud->lightsRunning);
    EXPECT_FALSE(hud->showStartLights);
    // Hiding only marks the lights as running. It takes one Update to show them, so a check
    // straight after the setter still finds them hidden.
    hud->Update();
    EXPECT_TRUE(hud->showStartLights) << "the first step shows the lights";
}

// With frames of 1/64 s each countdown shows its window until its step
// timer falls below 0.1 (58 steps), then hides it on the next step; the
// lights step once a frame, the banner once a GUI event.
TEST_F(RaceHudScene, EachCountdownShowsItsWindowForOneStepThenHidesIt)
{
    RaceUI* hud = NewHud();
    // 1/64 is exact in binary, so the timer does not drift. From 1.0, 57 steps leave 7/64 = 0.109
    // and the 58th leaves 6/64 = 0.094, the first value below 0.1; the step after that hides the
    // window.
    const float frame = 1.0f / 64;
    hud->lightsRunning = true;
    int shown = 0;
    // The limit of 80 leaves room for the 59 steps needed and ends the loop if the lights never
    // stop.
    for (int i = 0; i < 80 && hud->lightsRunning; ++i)
    {
        Frame(frame);
        hud->Update();
        shown += hud->showStartLights ? 1 : 0;
    }
    EXPECT_EQ(shown, 58);
    EXPECT_FALSE(hud->showStartLights);
    EXPECT_EQ(hud->lightsCount, 0);

    // The lights have run the timer down, so it is set back to 1 for the banner to count the same
    // 58 steps.
    hud->stepTimer = 1.0f;
    hud->goRunning = true;
    shown = 0;
    for (int i = 0; i < 80 && hud->goRunning; ++i)
    {
        Frame(frame);
        // Both events of a frame take a step, so the banner's 58 steps pass in 29 frames, half as
        // many as the lights need.
        for (int64_t type : {GUIInputEvent::kLayout, GUIInputEvent::kRepaint})
        {
            Pass(hud, type);
            shown += hud->showGo ? 1 : 0;
        }
    }
    EXPECT_EQ(shown, 58) << "GUI events: two a frame";
    EXPECT_FALSE(hud->showGo);
}

TEST_F(RaceHudScene, OneMissingLightTextureGivesTheFallbackText)
{
    RaceUI* hud = NewHud();
    // Three of the four textures are set, and one gap is enough for the text to replace the
    // images. Filling the last slot then switches the same HUD to images.
    hud->startLightFirst = NewTexture();
    hud->startLightReady = NewTexture();
    hud->startLightOff = NewTexture();
    EXPECT_EQ(LastLabel([&] { hud->DrawStartLightsWindow(70); }), RaceUI::kLightsFallbackText);
    hud->startLightGo = NewTexture();
    EXPECT_EQ(LastLabel([&] { hud->DrawStartLightsWindow(70); }), "(null)") << "three images, no label";
}

TEST_F(RaceHudScene, AnEliminatedRacerShowsTheEliminationTextAndItsFinishTimeInTheResults)
{
    RacerStanding* out = Racer("Bo", 300);
    // Eliminated and finished at once: the distance and speed trap texts give way to the
    // elimination text, but the result still prints the finish time, 61.25 s as 01:01:25.
    out->eliminated = true;
    out->finished = true;
    out->finishTime = 61.25f;
    // A racer may be a little past the line before it is flagged as finished, so -4 must not show
    // as a negative distance.
    RacerStanding* racing = Racer("Cy", -4);
    EXPECT_EQ(Utf8(RaceUI::DistanceText(out)), RaceUI::kEliminatedText);
    EXPECT_EQ(Utf8(RaceUI::SpeedTrapText(out, 1)), RaceUI::kEliminatedText);
    EXPECT_EQ(Utf8(RaceUI::ResultText(out)), "01:01:25");
    EXPECT_EQ(Utf8(RaceUI::DistanceText(racing)), "0 m") << "negative as 0";
    EXPECT_EQ(Utf8(RaceUI::ResultText(racing)), "0 m");
    // Positions are passed counting from 0 and shown counting from 1.
    EXPECT_EQ(Utf8(RaceUI::PositionText(0)), "1.");
}

TEST_F(RaceHudScene, AfterShowResultsOnlyTheResultsWindowShowsEachPass)
{
    RacerStanding* home = Racer("Ann", 0);
    home->finished = true;
    home->finishTime = 90.5f;
    home->lapTimes->Add(45.0f);
    home->lapTimes->Add(45.5f);
    Racer("Bo", 250);
    RaceUI* hud = NewHud();
    hud->ShowResults();
    // The second round shows that the results stay up and that the usual windows do not come back
    // on a later pass.
    for (int pass = 0; pass < 2; ++pass)
    {
        Passes(hud);
        ASSERT_NE(Window(90), nullptr);
        ExpectRect(Window(90)->rect, {W / 2 - 200, H / 2 - 125, 400, 250});
        for (int32_t hidden : {50, 1, 100})
            EXPECT_EQ(Window(hidden), nullptr) << hidden;
    }
    // Each lap time is followed by two spaces, the last one included, and uses the point before
    // the hundredths.
    EXPECT_EQ(Utf8(RaceUI::LapTimesText(home)), "Laps: 00:45.00  00:45.50  ");
    EXPECT_EQ(LastLabel([&] { hud->DrawResultsWindow(90); }), "Laps: ") << "the last row: Bo, no lap yet";
}

TEST_F(RaceHudScene, WithoutARaceManagerEveryPassReportsANullReferenceAndGoesOn)
{
    OE::GameObject* bare = NewObject("Bare HUD");
    // Added directly instead of through NewHud, because Start raises here and has to be caught.
    RaceUI* hud = Add<RaceUI>(bare);
    EXPECT_EQ(RaisedBy([&] { hud->Start(); }), "System.NullReferenceException:" +
                                                  std::string("Object reference not set to an instance of an object"));
    // Called outside RaisedBy, so the test also relies on Update not raising after the failed
    // Start.
    hud->Update();
    for (int pass = 0; pass < 2; ++pass)
    {
        // A new capture for each round. At least two reports are expected, one for the layout and
        // one for the repaint, while nothing escapes from the passes themselves.
        ConsoleCapture console;
        EXPECT_EQ(RaisedBy([&] { Passes(hud); }), "");
        EXPECT_GE(ConsoleCapture::Count("NullReferenceException"), 2u) << console.Text();
    }
}

TEST_F(RaceHudScene, ANullStandingsEntryStopsOnlyThatWindow)
{
    Racer("Ann", 100);
    // The null sits between two real records, so the rows before and after it show where the
    // drawing ends.
    race->standings->Add(nullptr);
    Racer("Cy", 300);
    RaceUI* hud = NewHud();
    ConsoleCapture console;
    Passes(hud);
    EXPECT_NE(Window(50), nullptr);
    EXPECT_NE(Window(1), nullptr);
    // Leaving out the first letter matches both "Exception" and "exception": the window stops at
    // the null entry without logging an error.
    EXPECT_EQ(console.Text().find("xception"), std::string::npos) << console.Text();
    EXPECT_EQ(LastLabel([&] { hud->DrawStandingsWindow(50); }), "Ann") << "stopped before Cy";
}

TEST_F(RaceHudScene, TheSampleHudUsesItsOwnIdsNoSpeedTrapsAndLogsNothingDuringTheBanner)
{
    Racer("Ann", 100);
    auto* hud = NewHud<Racing::RaceUISample>();
    // Switched on as for the race HUD, yet no window 60 may appear, which shows that the sample
    // leaves the speed traps out whatever the switch says.
    hud->set_ShowSpeedTraps(true);
    hud->set_ShowTimeLeft(true);
    hud->set_ShowWrongWay(true);
    Passes(hud);
    for (int32_t id : {0, 1, 5, 6})
        EXPECT_NE(Window(id), nullptr) << id;
    for (int32_t id : {50, 60, 110})
        EXPECT_EQ(Window(id), nullptr) << id;

    hud->set_ShownCountdown(0);
    hud->set_ShowCountdown(true);
    // Started just before the countdown ends, so it covers the passes in which the race HUD would
    // log its banner line.
    ConsoleCapture console;
    Passes(hud);
    ASSERT_NE(Window(3), nullptr);
    EXPECT_EQ(Window(70), nullptr);
    // The first pair of passes ends the countdown and this one shows the banner. Both use id 3, so
    // showGo is what tells the two apart.
    Passes(hud);
    EXPECT_TRUE(hud->showGo);
    EXPECT_NE(Window(3), nullptr) << "the banner under the same id";
    EXPECT_EQ(ConsoleCapture::Count(RaceUI::kBannerLogText), 0u);
}

TEST_F(RaceHudScene, TheRaceHudLogsALineOnEachBannerPass)
{
    RaceUI* hud = NewHud();
    // Set directly to skip the countdown. Passes sends two GUI events, hence the two lines
    // expected below.
    hud->goRunning = true;
    ConsoleCapture console;
    Passes(hud);
    EXPECT_EQ(ConsoleCapture::Count(RaceUI::kBannerLogText), 2u);
}

// The texts kept between passes follow the race: a time that moves on is
// shown anew, one that stays keeps its text.
TEST_F(RaceHudScene, AKeptTimeTextFollowsTheRaceClock)
{
    RaceUI* hud = NewHud();
    race->raceTime = 61.25f;
    EXPECT_EQ(LastLabel([&] { hud->DrawLapInfoWindow(1); }), "01:01:25");
    // The same time drawn again must give the same text, now that one may be kept from the call
    // before.
    EXPECT_EQ(LastLabel([&] { hud->DrawLapInfoWindow(1); }), "01:01:25");
    // The time moves on with the same HUD, so a text kept without comparing the time would still
    // read 01:01:25. 62.5 s is 1 min 2.5 s, shown as 01:02:50.
    race->raceTime = 62.5f;
    EXPECT_EQ(LastLabel([&] { hud->DrawLapInfoWindow(1); }), "01:02:50");
    // Going back to zero must drop the kept text as well and return to the placeholder.
    race->raceTime = 0.0f;
    EXPECT_EQ(LastLabel([&] { hud->DrawLapInfoWindow(1); }), RaceUI::kTimePlaceholder);
}

// The standings row names the racer; a player without a name goes by the one
// the finishing order prints for it.
TEST_F(RaceHudScene, TheStandingsNameAnUnnamedPlayerAsTheFinishingOrderDoes)
{
    struct Case {
        const char* name;
        bool isPlayer;
        const char* shown;
    };
    const Case cases[] = {{"", true, "Player"}, {"Ann", true, "Ann"}, {"", false, ""}};
    RacerStanding* record = Racer("", 331);
    RaceUI* hud = NewHud();
    for (const Case& c : cases)
    {
        // The same record and HUD serve every case, so the row has to follow the name and the
        // player flag at each draw and may not hold on to an earlier text.
        record->racerName = Text(c.name);
        record->isPlayer = c.isPlayer;
        EXPECT_EQ(LastLabel([&] { hud->DrawStandingsWindow(50); }), c.shown) << c.name << c.isPlayer;
    }
}

}  // namespace RaceUITests
