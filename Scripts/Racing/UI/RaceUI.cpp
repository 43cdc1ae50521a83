#include "Scripts/Racing/UI/RaceUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RacerStanding.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

using OrvaneEngine::GUI;
using OrvaneEngine::GUISkin;
using OrvaneEngine::GUIStyle;
using OrvaneEngine::Rect;

using Slot = RaceUIWindows::Slot;

// The window functions in slot order, by their reflected names.
constexpr const char* kWindowMethods[RaceUIWindows::kSlotCount] = {
    "DrawStandingsWindow", "DrawSpeedTrapWindow", "DrawLapInfoWindow",  "DrawCountdownWindow", "DrawStartLightsWindow",
    "DrawGoWindow",        "DrawResultsWindow",   "DrawTimeLeftWindow", "DrawWrongWayWindow"};

constexpr float kRowHeight = 20.0f;
constexpr float kStandingsTop = 20.0f;
constexpr float kResultsTop = 60.0f;
constexpr float kResultsRowStep = 40.0f;
constexpr float kCaptionY[5] = {15, 55, 95, 135, 175};
constexpr float kValueY[5] = {10, 50, 90, 130, 170};
// Where the countdown, fallback and banner texts sit in their windows.
constexpr Rect kCentreLabel(280, 70, 35, 20);
constexpr float kLightSize = 100.0f;
constexpr float kWrongWaySize = 75.0f;
constexpr float kStepLength = 1.0f;
constexpr float kStepEnd = 0.1f;

// The style of that name in the current skin, or the fallback slot's style;
// never a warning, so a HUD on the default skin keeps the log quiet.
GUIStyle* NamedStyle(const char* name, GUIStyle* (GUISkin::*fallback)())
{
    GUISkin* skin = GUI::get_skin();
    if (GUIStyle* style = skin->LookUpStyle(ScriptString::NewUtf8(name)))
        return style;
    return (skin->*fallback)();
}

GUIStyle* LabelStyle(const char* name) { return NamedStyle(name, &GUISkin::get_label); }

void Label(Rect rect, const std::string& text, GUIStyle* style) { GUI::DrawLabel(rect, Text(text), style); }

std::string Printed(const char* pattern, double value)
{
    char text[48];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A number as the script runtime prints a float: no trailing zeros.
std::string NumberText(float value) { return Printed("%.7g", static_cast<double>(value)); }

bool Listed(RacerStanding* record) { return record != nullptr; }

}  // namespace

const RaceUIWindows RaceUI::kWindows = {{50, 60, 1, 70, 70, 80, 90, 100, 110}, 60.0f, true};

// ---- Engine messages ----

void RaceUI::Start()
{
    StoreScreenSize();
    MakeWindowFunctions();
    raceManager = GetComponent<RaceManager>();
    standings = Required(raceManager)->standings;
}

void RaceUI::Update()
{
    StoreScreenSize();
    LayOut();
    StepCountdown(lightsCount, showStartLights, lightsRunning);
}

void RaceUI::OnGUI()
{
    if (goRunning)
    {
        StepCountdown(goCount, showGo, goRunning);
        if (windows->logsBanner)
            LogMessage(kBannerLogText);
    }
    if (Exists(guiSkin))
        GUI::set_skin(guiSkin);
    if (windowFunctions == nullptr)
        MakeWindowFunctions();
    DrawWindowSlot(Slot::kStandings, showStandings, standingsRect, kStandingsWindowStyle, nullptr);
    DrawWindowSlot(Slot::kSpeedTraps, showSpeedTraps, speedTrapRect, kStandingsWindowStyle, nullptr);
    DrawWindowSlot(Slot::kLapInfo, showLapInfo, lapInfoRect, kLapWindowStyle, nullptr);
    DrawWindowSlot(Slot::kCountdown, showCountdown, countdownRect, kCountdownWindowStyle, nullptr);
    DrawWindowSlot(Slot::kStartLights, showStartLights, startLightsRect, kLightsWindowStyle, nullptr);
    DrawWindowSlot(Slot::kGo, showGo, goRect, kCountdownWindowStyle, nullptr);
    DrawWindowSlot(Slot::kResults, showResults, resultsRect, kResultsWindowStyle, Text(kResultsTitle));
    DrawWindowSlot(Slot::kTimeLeft, showTimeLeft, timeLeftRect, kLapWindowStyle, nullptr);
    DrawWindowSlot(Slot::kWrongWay, showWrongWay, wrongWayRect, kLightsWindowStyle, nullptr);
}

// ---- Properties ----

void RaceUI::set_ShowCountdown(bool value)
{
    if (countdownStyle == 1)
        showCountdown = value;
    else if (value)
        showStartLights = true;
    else
        lightsRunning = true;
}

void RaceUI::ShowResults()
{
    showLapInfo = false;
    showStandings = false;
    showTimeLeft = false;
    showResults = true;
}

ScriptString* RaceUI::FormatRaceTime(bool withHundredths, float seconds, int32_t variant)
{
    if (!(seconds > 0.0f))
        return Text(kTimePlaceholder);
    const long long milliseconds = std::llround(static_cast<double>(seconds) * 1000.0);
    const int minutes = static_cast<int>(milliseconds / 60000 % 60);
    const int wholeSeconds = static_cast<int>(milliseconds / 1000 % 60);
    char text[32];
    if (!withHundredths)
    {
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, wholeSeconds);
        return Text(text);
    }
    // Printed rounded, yet never as a third digit.
    const float hundredths = std::fmod(seconds * 100.0f, 100.0f);
    const int shown = std::min(99, static_cast<int>(std::lround(hundredths)));
    std::snprintf(text, sizeof text, variant == 2 ? "%02d:%02d:%02d" : "%02d:%02d.%02d", minutes, wholeSeconds, shown);
    return Text(text);
}

// ---- Texts ----

ScriptString* RaceUI::DistanceText(RacerStanding* record)
{
    if (record->eliminated)
        return Text(kEliminatedText);
    return Text(Printed("%.0f m", std::max(0.0, static_cast<double>(record->distanceLeft))));
}

ScriptString* RaceUI::SpeedTrapText(RacerStanding* record, int32_t ranking)
{
    if (record->eliminated)
        return Text(kEliminatedText);
    const float score = ranking == 1 ? record->SpeedSum() : ranking == 2 ? record->TopSpeed() : 0.0f;
    if (score == 0.0f)
        return Text("-- km/h");
    return Text(Printed("%.0f km/h", std::max(0.0, static_cast<double>(score))));
}

ScriptString* RaceUI::ResultText(RacerStanding* record)
{
    if (record->finished)
        return FormatRaceTime(true, record->finishTime, 2);
    return DistanceText(record);
}

ScriptString* RaceUI::LapTimesText(RacerStanding* record)
{
    std::string text = kLapTimesLeadIn;
    if (record->lapTimes != nullptr)
        for (int32_t lap = 0; lap < record->lapTimes->get_Count(); ++lap)
            text += Utf8(FormatRaceTime(true, (*record->lapTimes)[lap], 1)) + kLapTimeSeparator;
    return Text(text + kLapTimesClosing);
}

ScriptString* RaceUI::PositionText(int32_t index) { return Text(std::to_string(index + 1) + kPositionSuffix); }

ScriptString* RaceUI::CountdownText()
{
    if (shownCountdown == static_cast<float>(Race()->countdownSeconds))
        return Text(kGetReadyText);
    return Text(NumberText(shownCountdown));
}

// ---- Windows ----

void RaceUI::DrawStandingsWindow(int32_t)
{
    List<RacerStanding*>* list = Standings();
    GUIStyle* value = LabelStyle(kValueLabelStyle);
    GUIStyle* name = LabelStyle(kNameLabelStyle);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        RacerStanding* record = (*list)[i];
        if (!Listed(record))
            return;
        const float y = kStandingsTop + kRowHeight * static_cast<float>(i);
        GUI::DrawLabel(Rect(10, y, windows->standingsValueWidth, kRowHeight), DistanceText(record), value);
        GUI::DrawLabel(Rect(65, y, 20, kRowHeight), PositionText(i), value);
        GUI::DrawLabel(Rect(90, y, 150, kRowHeight), record->racerName, name);
    }
}

void RaceUI::DrawSpeedTrapWindow(int32_t)
{
    const int32_t ranking = Race()->speedTrapRanking;
    List<RacerStanding*>* list = Standings();
    GUIStyle* value = LabelStyle(kValueLabelStyle);
    GUIStyle* name = LabelStyle(kNameLabelStyle);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        RacerStanding* record = (*list)[i];
        if (!Listed(record))
            return;
        const float y = kStandingsTop + kRowHeight * static_cast<float>(i);
        GUI::DrawLabel(Rect(10, y, 60, kRowHeight), SpeedTrapText(record, ranking), value);
        GUI::DrawLabel(Rect(65, y, 20, kRowHeight), PositionText(i), value);
        GUI::DrawLabel(Rect(90, y, 150, kRowHeight), record->racerName, name);
    }
}

void RaceUI::DrawLapInfoWindow(int32_t)
{
    RaceManager* race = Race();
    const std::string values[5] = {
        std::to_string(race->playerLapCounter) + kLapSeparator + std::to_string(race->laps),
        Utf8(FormatRaceTime(true, race->currentLapTime, 2)), Utf8(FormatRaceTime(true, race->playerLastLapTime, 2)),
        Utf8(FormatRaceTime(true, race->playerBestLapTime, 2)), Utf8(FormatRaceTime(true, race->raceTime, 2))};
    GUIStyle* caption = LabelStyle(kCaptionLabelStyle);
    GUIStyle* value = LabelStyle(kValueLabelStyle);
    for (int row = 0; row < 5; ++row)
    {
        Label(Rect(5, kCaptionY[row], 90, kRowHeight), kCaptions[row], caption);
        Label(Rect(100, kValueY[row], 70, kRowHeight), values[row], value);
    }
}

void RaceUI::DrawCountdownWindow(int32_t)
{
    ScriptString* text = CountdownText();
    GUI::DrawLabel(kCentreLabel, text);
    if (Utf8(text) == "0")
    {
        showCountdown = false;
        goRunning = true;
    }
}

void RaceUI::DrawStartLightsWindow(int32_t)
{
    if (!AllLightsSet())
    {
        Label(kCentreLabel, kLightsFallbackText, GUI::get_skin()->get_label());
        return;
    }
    for (int32_t slot = 0; slot < 3; ++slot)
        GUI::DrawImage(Rect(kLightSize * static_cast<float>(slot), 0, kLightSize, kLightSize), LightInSlot(slot));
}

void RaceUI::DrawGoWindow(int32_t) { Label(kCentreLabel, kGoText, GUI::get_skin()->get_label()); }

void RaceUI::DrawResultsWindow(int32_t)
{
    List<RacerStanding*>* list = Standings();
    GUIStyle* value = LabelStyle(kValueLabelStyle);
    GUIStyle* name = LabelStyle(kNameLabelStyle);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        RacerStanding* record = (*list)[i];
        if (!Listed(record))
            return;
        const float y = kResultsTop + kResultsRowStep * static_cast<float>(i);
        GUI::DrawLabel(Rect(10, y, 55, kRowHeight), ResultText(record), value);
        GUI::DrawLabel(Rect(65, y, 20, kRowHeight), PositionText(i), value);
        GUI::DrawLabel(Rect(90, y, 150, kRowHeight), record->racerName, name);
        GUI::DrawLabel(Rect(90, y + kRowHeight, 450, kRowHeight), LapTimesText(record), name);
    }
}

void RaceUI::DrawTimeLeftWindow(int32_t)
{
    ScriptString* left = FormatRaceTime(true, Race()->timeLeft, 1);
    GUIStyle* caption = LabelStyle(kCaptionLabelStyle);
    Label(Rect(85, 30, 335, kRowHeight), kTimeLeftCaption, caption);
    GUI::DrawLabel(Rect(0, 60, 335, kRowHeight), left, LabelStyle(kValueLabelStyle));
}

void RaceUI::DrawWrongWayWindow(int32_t)
{
    if (Exists(wrongWayTexture))
        GUI::DrawImage(Rect(wrongWayRect.width * 0.5f - kWrongWaySize / 2, 0, kWrongWaySize, kWrongWaySize),
                       wrongWayTexture);
    else
        Label(Rect(0, 0, kWrongWaySize, kWrongWaySize), kWrongWayText, GUI::get_skin()->get_label());
}

// ---- Helpers ----

void RaceUI::StoreScreenSize()
{
    screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
}

void RaceUI::LayOut()
{
    const float w = screenWidth;
    const float h = screenHeight;
    standingsRect = Rect(w - 200, 20, 300, 300);
    speedTrapRect = Rect(w - 200, 20, 300, 300);
    lapInfoRect = Rect(10, 20, 300, 215);
    countdownRect = Rect(w / 2 - 300, h / 2 - 100, 600, 200);
    startLightsRect = Rect(w / 2 - 150, h / 2 - 100, 300, 150);
    goRect = Rect(w / 2 - 300, h / 2 - 100, 600, 200);
    resultsRect = Rect(w / 2 - 200, h / 2 - 125, 400, 250);
    timeLeftRect = Rect(w / 2 - 150, 20, 300, 215);
    wrongWayRect = Rect(w / 2 - 50, 100, 100, 100);
}

void RaceUI::MakeWindowFunctions()
{
    using Function = GUI::WindowFunction;
    windowFunctions = Array<Function*>::New(RaceUIWindows::kSlotCount);
    ScriptClass* own = ScriptClassOf<RaceUI*>();
    for (int32_t slot = 0; slot < RaceUIWindows::kSlotCount; ++slot)
        (*windowFunctions)[static_cast<uintptr_t>(slot)] =
            Function::New(this, own->FindMethod(kWindowMethods[slot], 1, kSearchInstanceOnly));
}

void RaceUI::DrawWindowSlot(int32_t slot, bool visible, Rect& rect, const char* styleName, ScriptString* title)
{
    const int32_t id = windows->ids[slot];
    if (!visible || id < 0)
        return;
    GUIStyle* style = NamedStyle(styleName, &GUISkin::get_window);
    rect = GUI::DrawWindow(id, rect, (*windowFunctions)[static_cast<uintptr_t>(slot)], title, style);
}

bool RaceUI::AllLightsSet() const
{
    return Exists(startLightFirst) && Exists(startLightGo) && Exists(startLightReady) && Exists(startLightOff);
}

RaceUI::Texture* RaceUI::LightInSlot(int32_t slot) const
{
    if (slot == 0)
        return startLightFirst;
    if (slot == 1)
        return shownCountdown <= 1.0f ? startLightReady : startLightOff;
    return shownCountdown != 0.0f ? startLightOff : startLightGo;
}

void RaceUI::StepCountdown(int32_t& count, bool& visible, bool& running)
{
    if (!running)
        return;
    stepTimer -= OrvaneEngine::Time::get_deltaTime();
    if (count < 1)
    {
        visible = false;
        running = false;
        return;
    }
    if (stepTimer < kStepEnd)
    {
        --count;
        stepTimer = kStepLength;
    }
    visible = true;
}

RaceManager* RaceUI::Race() const { return Required(raceManager); }

RaceUI::List<RacerStanding*>* RaceUI::Standings() const
{
    Race();
    return Required(standings);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceUI, OrvaneEngine::ScriptBehaviour, FIELD(startLightFirst), FIELD(startLightGo),
                    FIELD(startLightReady), FIELD(startLightOff), FIELD(wrongWayTexture), FIELD(countdownStyle),
                    FIELD(guiSkin), FIELD(screenWidth), FIELD(screenHeight), FIELD(standingsRect),
                    FIELD(speedTrapRect), FIELD(lapInfoRect), FIELD(countdownRect), FIELD(startLightsRect),
                    FIELD(goRect), FIELD(resultsRect), FIELD(timeLeftRect), FIELD(wrongWayRect), FIELD(showStandings),
                    FIELD(showSpeedTraps), FIELD(showLapInfo), FIELD(showCountdown), FIELD(showStartLights),
                    FIELD(showGo), FIELD(showResults), FIELD(showTimeLeft), FIELD(showWrongWay), FIELD(lightsCount),
                    FIELD(lightsRunning), FIELD(goCount), FIELD(goRunning), FIELD(stepTimer), FIELD(shownCountdown),
                    FIELD(raceManager), FIELD(standings), FIELD(windowFunctions), METHOD(Start), METHOD(Update),
                    METHOD(OnGUI), METHOD(OnDisable), METHOD(get_ShownCountdown), METHOD(set_ShownCountdown),
                    METHOD(get_ShowCountdown), METHOD(set_ShowCountdown), METHOD(get_ShowStandings),
                    METHOD(set_ShowStandings), METHOD(get_ShowSpeedTraps), METHOD(set_ShowSpeedTraps),
                    METHOD(get_ShowLapInfo), METHOD(set_ShowLapInfo), METHOD(get_ShowTimeLeft),
                    METHOD(set_ShowTimeLeft), METHOD(get_ShowWrongWay), METHOD(set_ShowWrongWay),
                    METHOD(ShowResults), METHOD(FormatRaceTime), METHOD(DrawStandingsWindow),
                    METHOD(DrawSpeedTrapWindow), METHOD(DrawLapInfoWindow), METHOD(DrawCountdownWindow),
                    METHOD(DrawStartLightsWindow), METHOD(DrawGoWindow), METHOD(DrawResultsWindow),
                    METHOD(DrawTimeLeftWindow), METHOD(DrawWrongWayWindow));
