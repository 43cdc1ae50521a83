/*
 * Draws the race HUD as a set of windows, each with a visibility flag, a rectangle and a delegate
 * that fills it. Start takes the race manager and its standings; Update refreshes the layout and
 * steps the start lights; OnGUI steps the start banner and passes each slot to DrawWindowSlot,
 * whose delegate calls back into a Draw...Window method. Those methods read the race afresh on
 * each pass. Fixed texts are made once, and changing numbers go through a cache by slot that
 * formats again when the number differs. Texts and delegates must exist before a window is drawn,
 * so OnGUI makes them if they are absent.
 */
#include "Scripts/Racing/UI/RaceUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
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

// The window functions in slot order, by their reflected names.
constexpr const char* kWindowMethods[RaceUIWindows::kSlotCount] = {
    "DrawStandingsWindow", "DrawSpeedTrapWindow", "DrawLapInfoWindow",  "DrawCountdownWindow", "DrawStartLightsWindow",
    "DrawGoWindow",        "DrawResultsWindow",   "DrawTimeLeftWindow", "DrawWrongWayWindow"};

constexpr float kRowHeight = 20.0f;
constexpr float kStandingsTop = 20.0f;
constexpr float kResultsTop = 60.0f;
// Twice kRowHeight, because a results row has a second line for the lap times.
constexpr float kResultsRowStep = 40.0f;
constexpr float kCaptionY[5] = {15, 55, 95, 135, 175};
constexpr float kValueY[5] = {10, 50, 90, 130, 170};
// Where the countdown, fallback and banner texts sit in their windows.
constexpr Rect kCentreLabel(280, 70, 35, 20);
constexpr float kLightSize = 100.0f;
constexpr float kWrongWaySize = 75.0f;
constexpr float kStepLength = 1.0f;
// A step ends when its timer falls below this, so from kStepLength it lasts about 0.9 seconds.
constexpr float kStepEnd = 0.1f;

// The styles looked up by name, in the order of their slots.
enum HudStyle : int32_t {
    kStandingsStyle,
    kLapStyle,
    kCountdownStyle,
    kLightsStyle,
    kResultsStyle,
    kValueStyle,
    kNameStyle,
    kCaptionStyle,
    kHudStyleCount
};
// Must keep the order of HudStyle: MakeTexts copies the names by index and Style finds them by the
// same index.
constexpr const char* kStyleNameList[kHudStyleCount] = {
    RaceUI::kStandingsWindowStyle, RaceUI::kLapWindowStyle, RaceUI::kCountdownWindowStyle,
    RaceUI::kLightsWindowStyle,    RaceUI::kResultsWindowStyle, RaceUI::kValueLabelStyle,
    RaceUI::kNameLabelStyle,       RaceUI::kCaptionLabelStyle};

std::string PrintedNumber(const char* pattern, double value)
{
    // Large enough for the longest text: the greatest finite float has 39 digits under %.0f, which
    // with " km/h" makes 44 characters and the terminator.
    char text[48];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A number as the script runtime prints a float: no trailing zeros.
std::string NumberText(float value) { return PrintedNumber("%.7g", static_cast<double>(value)); }

bool IsListed(RacerStanding* record) { return record != nullptr; }

}  // namespace

// The numeric countdown and the start lights share id 70; for a given countdownStyle,
// set_ShowCountdown brings up just one of them.
const RaceUIWindows RaceUI::kWindows = {{50, 60, 1, 70, 70, 80, 90, 100, 110}, 60.0f, true};

// ---- Engine messages ----

void RaceUI::Start()
{
    StoreScreenSize();
    MakeWindowFunctions();
    MakeTexts();
    raceManager = GetComponent<RaceManager>();
    // Required raises when the manager is missing, after the delegates and texts have been made.
    // The list pointer is taken once, so the HUD goes on reading this same list for as long as it
    // lives.
    standings = Required(raceManager)->standings;
}

void RaceUI::Update()
{
    StoreScreenSize();
    // Sets every rectangle again each frame, so a position that DrawWindow returned lasts only
    // until the next Update.
    LayOut();
    StepCountdown(lightsCount, showStartLights, lightsRunning);
}

void RaceUI::OnGUI()
{
    // goRunning is set by DrawCountdownWindow, so the banner first steps, and sets showGo, on the
    // pass after the countdown showed "0".
    if (goRunning)
    {
        StepCountdown(goCount, showGo, goRunning);
        if (windows->logsBanner)
            LogMessage(kBannerLogText);
    }
    // The skin has to be current before the windows are drawn, since Style looks its names up in
    // the current skin.
    if (Exists(guiSkin))
        GUI::set_skin(guiSkin);
    // Covers a pass that comes before Start has made the delegates; the texts below are handled
    // alike.
    if (windowFunctions == nullptr)
        MakeWindowFunctions();
    if (fixedTexts == nullptr)
        MakeTexts();
    DrawWindowSlot(RaceUIWindows::kStandings, showStandings, standingsRect, kStandingsStyle, nullptr);
    DrawWindowSlot(RaceUIWindows::kSpeedTraps, showSpeedTraps, speedTrapRect, kStandingsStyle, nullptr);
    DrawWindowSlot(RaceUIWindows::kLapInfo, showLapInfo, lapInfoRect, kLapStyle, nullptr);
    DrawWindowSlot(RaceUIWindows::kCountdown, showCountdown, countdownRect, kCountdownStyle, nullptr);
    DrawWindowSlot(RaceUIWindows::kStartLights, showStartLights, startLightsRect, kLightsStyle, nullptr);
    DrawWindowSlot(RaceUIWindows::kGo, showGo, goRect, kCountdownStyle, nullptr);
    DrawWindowSlot(RaceUIWindows::kResults, showResults, resultsRect, kResultsStyle, Fixed(kResultsTitleText));
    DrawWindowSlot(RaceUIWindows::kTimeLeft, showTimeLeft, timeLeftRect, kLapStyle, nullptr);
    DrawWindowSlot(RaceUIWindows::kWrongWay, showWrongWay, wrongWayRect, kLightsStyle, nullptr);
}

// ---- Properties ----

void RaceUI::set_ShowCountdown(bool value)
{
    // With the start lights, false does not hide them at once: it sets StepCountdown going, which
    // keeps them visible until lightsCount is used up and then clears the flag.
    if (countdownStyle == 1)
        showCountdown = value;
    else if (value)
        showStartLights = true;
    else
        lightsRunning = true;
}

// Leaves the speed-trap, countdown, banner and wrong-way flags as they are, so a window of those
// that is showing stays up beside the results.
void RaceUI::ShowResults()
{
    showLapInfo = false;
    showStandings = false;
    showTimeLeft = false;
    showResults = true;
}

ScriptString* RaceUI::FormatRaceTime(bool withHundredths, float seconds, int32_t variant)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also gets
    // the placeholder.
    if (!(seconds > 0.0f) || std::isinf(seconds))
        return Text(kTimePlaceholder);
    // Rounding once to whole milliseconds lets minutes, seconds and hundredths come from one
    // number. 83.456 gives 83456, so 1 minute, 23 seconds and 45 hundredths: "01:23.45". 59.9996
    // gives 60000 and carries over to "01:00.00".
    const double milliseconds = std::round(static_cast<double>(seconds) * 1000.0);
    // The remainder is taken in double before the cast, so even a huge time fits an int. 3661
    // seconds shows as one minute and one second.
    const int minutes = static_cast<int>(std::fmod(std::floor(milliseconds / 60000.0), 60.0));
    const int wholeSeconds = static_cast<int>(std::fmod(std::floor(milliseconds / 1000.0), 60.0));
    char text[32];
    if (!withHundredths)
    {
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, wholeSeconds);
        return Text(text);
    }
    // Hundredths of the same rounded milliseconds as the seconds (not rounded
    // again), so a time just under a whole second never shows the next
    // second with 99 hundredths.
    const int shown = static_cast<int>(std::fmod(std::floor(milliseconds / 10.0), 100.0));
    std::snprintf(text, sizeof text, variant == 2 ? "%02d:%02d:%02d" : "%02d:%02d.%02d", minutes, wholeSeconds, shown);
    return Text(text);
}

// ---- Texts ----

ScriptString* RaceUI::DistanceText(RacerStanding* record)
{
    if (record->eliminated)
        return Text(kEliminatedText);
    // Clamped before printing, as a small overshoot such as -0.3 would otherwise come out as "-0
    // m".
    return Text(PrintedNumber(kDistancePattern, std::max(0.0, static_cast<double>(record->distanceLeft))));
}

ScriptString* RaceUI::SpeedTrapText(RacerStanding* record, int32_t ranking)
{
    if (record->eliminated)
        return Text(kEliminatedText);
    // Ranking 1 scores by the sum of speeds and 2 by the top speed; any other mode scores 0 and so
    // shows the no-speed text.
    const float score = ranking == 1 ? record->SpeedSum() : ranking == 2 ? record->TopSpeed() : 0.0f;
    if (score == 0.0f)
        return Text(kNoSpeedText);
    return Text(PrintedNumber(kSpeedPattern, std::max(0.0, static_cast<double>(score))));
}

ScriptString* RaceUI::ResultText(RacerStanding* record)
{
    // Finished is tested before DistanceText looks at eliminated, so a racer with both flags set
    // shows its time.
    if (record->finished)
        return FormatRaceTime(true, record->finishTime, 2);
    return DistanceText(record);
}

ScriptString* RaceUI::LapTimesText(RacerStanding* record)
{
    // Lap times of 83.456 and 82.1 add "01:23.45" and "01:22.10" after the lead-in, each followed
    // by the separator. A null list adds no times, and a lap time of 0 adds the placeholder. The
    // text is built anew on each call.
    std::string text = kLapTimesLeadIn;
    if (record->lapTimes != nullptr)
        for (int32_t lap = 0; lap < record->lapTimes->get_Count(); ++lap)
            text += Utf8(FormatRaceTime(true, (*record->lapTimes)[lap], 1)) + kLapTimeSeparator;
    return Text(text + kLapTimesClosing);
}

ScriptString* RaceUI::PositionText(int32_t index) { return Text(std::to_string(index + 1) + kPositionSuffix); }

ScriptString* RaceUI::CountdownText()
{
    // An exact comparison: with countdownSeconds of 3, a shown value of 3 gives the get-ready
    // text, 2 gives "2" and 2.5 gives "2.5".
    if (shownCountdown == static_cast<float>(Race()->countdownSeconds))
        return Text(kGetReadyText);
    return Text(NumberText(shownCountdown));
}

void RaceUI::MakeTexts()
{
    // Must follow the order of FixedText. The assertion below checks only the count, so two
    // swapped entries would compile and show each other's text.
    const char* const fixed[] = {kCaptions[0],  kCaptions[1],   kCaptions[2],       kCaptions[3],
                                 kCaptions[4],  kTimeLeftCaption, kEliminatedText, kGetReadyText,
                                 kGoText,       kLightsFallbackText, kWrongWayText, kResultsTitle,
                                 RacerStanding::kUnnamedPlayerName};
    constexpr int32_t fixedCount = sizeof fixed / sizeof fixed[0];
    static_assert(fixedCount == kStyleNames, "one text per fixed slot");
    fixedTexts = Array<ScriptString*>::New(fixedCount + kHudStyleCount);
    for (int32_t i = 0; i < fixedCount; ++i)
        (*fixedTexts)[static_cast<uintptr_t>(i)] = Text(fixed[i]);
    // Style names follow the 13 fixed texts, so the HudStyle value 0 is found in slot 13.
    for (int32_t i = 0; i < kHudStyleCount; ++i)
        (*fixedTexts)[static_cast<uintptr_t>(kStyleNames + i)] = Text(kStyleNameList[i]);
    positionTexts = NewScriptObject<List<ScriptString*>>();
}

ScriptString* RaceUI::Fixed(int32_t slot) const { return (*fixedTexts)[static_cast<uintptr_t>(slot)]; }

// The style of that name in the current skin, else the skin's window or label
// style: never a warning, so a HUD on the default skin keeps the log quiet.
GUIStyle* RaceUI::Style(int32_t name, bool window) const
{
    GUISkin* skin = GUI::get_skin();
    // Needs fixedTexts, and depends on the skin current at the time of the call, so a style is
    // looked up again for each use.
    if (GUIStyle* style = skin->LookUpStyle(Fixed(kStyleNames + name)))
        return style;
    return window ? skin->get_window() : skin->get_label();
}

ScriptString* RaceUI::Position(int32_t index)
{
    // Fills every gap up to the index: asking an empty list for index 2 adds "1.", "2." and "3.".
    // Later passes reuse those strings.
    while (positionTexts->get_Count() <= index)
        positionTexts->Add(PositionText(positionTexts->get_Count()));
    return (*positionTexts)[index];
}

ScriptString* RaceUI::KeptNumber(int32_t slot, float number)
{
    // Slots past the end have never been kept. This also covers the first pass, when there are no
    // arrays yet.
    if (slot >= CountOf(shownNumbers))
        return nullptr;
    const auto at = static_cast<uintptr_t>(slot);
    // The number alone is the key, not the format, so a slot must stay with one kind of text and
    // one time variant. NaN never equals itself, so it is formatted every time.
    return (*shownNumbers)[at] == number ? (*numberTexts)[at] : nullptr;
}

ScriptString* RaceUI::KeepNumber(int32_t slot, float number, ScriptString* text)
{
    if (slot >= CountOf(shownNumbers))
    {
        // At least doubles, so rows added one by one do not copy the arrays each time. With 8
        // slots, asking for slot 8 gives 16; with none, slot 6 gives 7.
        const int32_t size = std::max(slot + 1, 2 * CountOf(shownNumbers));
        Array<float>* numbers = Array<float>::New(size);
        Array<ScriptString*>* texts = Array<ScriptString*>::New(size);
        // NaN marks a slot as unused: no number matches it, so KeptNumber cannot return the null
        // text of a new slot.
        for (int32_t i = 0; i < size; ++i)
            (*numbers)[static_cast<uintptr_t>(i)] = std::numeric_limits<float>::quiet_NaN();
        for (int32_t i = 0; i < CountOf(shownNumbers); ++i)
        {
            (*numbers)[static_cast<uintptr_t>(i)] = (*shownNumbers)[static_cast<uintptr_t>(i)];
            (*texts)[static_cast<uintptr_t>(i)] = (*numberTexts)[static_cast<uintptr_t>(i)];
        }
        // Both arrays are replaced together, and only after the old contents were copied, because
        // the loop above still reads them through these members. KeptNumber checks the length of
        // one and indexes both.
        shownNumbers = numbers;
        numberTexts = texts;
    }
    (*shownNumbers)[static_cast<uintptr_t>(slot)] = number;
    (*numberTexts)[static_cast<uintptr_t>(slot)] = text;
    return text;
}

// Compares the unrounded seconds, so a running clock is formatted whenever it moves, while a last
// or best lap keeps its string until it changes.
ScriptString* RaceUI::KeptTime(int32_t slot, float seconds, int32_t variant)
{
    if (ScriptString* kept = KeptNumber(slot, seconds))
        return kept;
    return KeepNumber(slot, seconds, FormatRaceTime(true, seconds, variant));
}

// An eliminated racer's row keeps -1, one with distance left that distance
// (not below 0).
ScriptString* RaceUI::RowDistance(int32_t row, RacerStanding* record)
{
    // Distances are held at 0 or above, so -1 cannot be mistaken for one. The cache goes by row,
    // not by racer: when two racers swap rows, the numbers differ and both texts are made again.
    const float shown = record->eliminated ? -1.0f : std::max(0.0f, record->distanceLeft);
    if (ScriptString* kept = KeptNumber(kRowValues + row, shown))
        return kept;
    return KeepNumber(kRowValues + row, shown, DistanceText(record));
}

// ---- Windows ----

void RaceUI::DrawStandingsWindow(int32_t)
{
    DrawRows(kStandingsTop, kRowHeight, windows->standingsValueWidth, &RaceUI::RowDistance, false);
}

void RaceUI::DrawSpeedTrapWindow(int32_t) { DrawRows(kStandingsTop, kRowHeight, 60, &RaceUI::SpeedTrapRow, false); }

void RaceUI::DrawLapInfoWindow(int32_t)
{
    RaceManager* race = Race();
    // The lap counter and the lap count in one number: both are small.
    const float lapKey = static_cast<float>(race->playerLapCounter) * 65536.0f + static_cast<float>(race->laps);
    // Lap 2 of 5 gives the key 2 x 65536 + 5 = 131077. A float holds whole numbers exactly up to
    // 16777216, so keys stay distinct for counters of 0 to 255 and lap counts of 0 to 65535.
    ScriptString* lap = KeptNumber(kLapValues, lapKey);
    if (lap == nullptr)
        lap = KeepNumber(kLapValues, lapKey,
                         Text(std::to_string(race->playerLapCounter) + kLapSeparator + std::to_string(race->laps)));
    ScriptString* const values[5] = {lap, KeptTime(kLapValues + 1, race->currentLapTime, 2),
                                     KeptTime(kLapValues + 2, race->playerLastLapTime, 2),
                                     KeptTime(kLapValues + 3, race->playerBestLapTime, 2),
                                     KeptTime(kLapValues + 4, race->raceTime, 2)};
    GUIStyle* caption = Style(kCaptionStyle, false);
    GUIStyle* value = Style(kValueStyle, false);
    for (int32_t row = 0; row < 5; ++row)
    {
        GUI::DrawLabel(Rect(5, kCaptionY[row], 90, kRowHeight), Fixed(kCaptionText + row), caption);
        GUI::DrawLabel(Rect(100, kValueY[row], 70, kRowHeight), values[row], value);
    }
}

void RaceUI::DrawCountdownWindow(int32_t)
{
    ScriptString* text = CountdownText();
    GUI::DrawLabel(kCentreLabel, text);
    // Tests the printed text, so the hand-over to the banner needs a shown value of exactly 0; 0.4
    // prints as "0.4" and the window stays. The "0" itself is still drawn on this pass.
    if (Utf8(text) == "0")
    {
        showCountdown = false;
        goRunning = true;
    }
}

void RaceUI::DrawStartLightsWindow(int32_t)
{
    // One missing texture is enough to replace the whole row of lights with the fallback text.
    if (!AllLightsSet())
    {
        GUI::DrawLabel(kCentreLabel, Fixed(kLightsFallback), GUI::get_skin()->get_label());
        return;
    }
    // Three images of 100 pixels fill the 300 pixel width that LayOut gives this window.
    for (int32_t slot = 0; slot < 3; ++slot)
        GUI::DrawImage(Rect(kLightSize * static_cast<float>(slot), 0, kLightSize, kLightSize), LightInSlot(slot));
}

void RaceUI::DrawGoWindow(int32_t) { GUI::DrawLabel(kCentreLabel, Fixed(kGo), GUI::get_skin()->get_label()); }

void RaceUI::DrawResultsWindow(int32_t) { DrawRows(kResultsTop, kResultsRowStep, 55, &RaceUI::ResultRow, true); }

void RaceUI::DrawTimeLeftWindow(int32_t)
{
    ScriptString* left = KeptTime(kTimeLeftValue, Race()->timeLeft, 1);
    GUI::DrawLabel(Rect(85, 30, 335, kRowHeight), Fixed(kTimeLeftText), Style(kCaptionStyle, false));
    GUI::DrawLabel(Rect(0, 60, 335, kRowHeight), left, Style(kValueStyle, false));
}

void RaceUI::DrawWrongWayWindow(int32_t)
{
    // Centred in the window: at a width of 100 the image starts at 50 - 37.5 = 12.5.
    if (Exists(wrongWayTexture))
        GUI::DrawImage(Rect(wrongWayRect.width * 0.5f - kWrongWaySize / 2, 0, kWrongWaySize, kWrongWaySize),
                       wrongWayTexture);
    else
        GUI::DrawLabel(Rect(0, 0, kWrongWaySize, kWrongWaySize), Fixed(kWrongWay), GUI::get_skin()->get_label());
}

// ---- Helpers ----

void RaceUI::DrawRows(float top, float step, float firstWidth, RowText first, bool withLapTimes)
{
    // Raises when the manager or the list is missing. The list's order is the ranking shown, as
    // the position text comes from the index alone.
    List<RacerStanding*>* list = Standings();
    GUIStyle* value = Style(kValueStyle, false);
    GUIStyle* name = Style(kNameStyle, false);
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        RacerStanding* record = (*list)[i];
        if (!IsListed(record))
            return;
        // In the results, index 2 is drawn at 60 + 40 x 2 = 140 and its lap times at 160.
        const float y = top + step * static_cast<float>(i);
        GUI::DrawLabel(Rect(10, y, firstWidth, kRowHeight), (this->*first)(i, record), value);
        GUI::DrawLabel(Rect(65, y, 20, kRowHeight), Position(i), value);
        GUI::DrawLabel(Rect(90, y, 150, kRowHeight), RacerName(record), name);
        if (withLapTimes)
            GUI::DrawLabel(Rect(90, y + kRowHeight, 450, kRowHeight), LapTimesText(record), name);
    }
}

// The racer's name; a player without one goes by the name the finishing
// order gives it.
ScriptString* RaceUI::RacerName(RacerStanding* record) const
{
    const bool unnamed = record->racerName == nullptr || record->racerName->Length() == 0;
    // Only the player gets the substitute name; another racer's empty or null name is passed on as
    // it is.
    return record->isPlayer && unnamed ? Fixed(kUnnamedPlayer) : record->racerName;
}

ScriptString* RaceUI::SpeedTrapRow(int32_t, RacerStanding* record)
{
    return SpeedTrapText(record, Race()->speedTrapRanking);
}

ScriptString* RaceUI::ResultRow(int32_t, RacerStanding* record) { return ResultText(record); }

void RaceUI::StoreScreenSize()
{
    screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
}

void RaceUI::LayOut()
{
    // Centred windows start half their own size before the middle: on a 1920 x 1080 screen the
    // results, 400 x 250, start at (760, 415). The standings and speed-trap windows have the same
    // rectangle, so showing both puts one over the other.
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
    // Each delegate is bound to this object and found by name with one argument, the window id.
    // Renaming a window method therefore also means changing kWindowMethods and its METHOD entry.
    ScriptClass* own = ScriptClassOf<RaceUI*>();
    for (int32_t slot = 0; slot < RaceUIWindows::kSlotCount; ++slot)
        (*windowFunctions)[static_cast<uintptr_t>(slot)] =
            Function::New(this, own->FindMethod(kWindowMethods[slot], 1, kSearchInstanceOnly));
}

void RaceUI::DrawWindowSlot(int32_t slot, bool visible, Rect& rect, int32_t styleName, ScriptString* title)
{
    const int32_t id = windows->ids[slot];
    // A negative id switches the slot off whatever its flag says.
    if (!visible || id < 0)
        return;
    GUIStyle* style = Style(styleName, true);
    // rect is a reference to the member, so the rectangle that DrawWindow returns is what the next
    // pass starts from.
    rect = GUI::DrawWindow(id, rect, (*windowFunctions)[static_cast<uintptr_t>(slot)], title, style);
}

bool RaceUI::AllLightsSet() const
{
    return Exists(startLightFirst) && Exists(startLightGo) && Exists(startLightReady) && Exists(startLightOff);
}

// The lights fill from the left as the count falls: at 2 they are first, off, off; at 1 first,
// ready, off; at 0 first, ready, go. The last needs exactly 0.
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
    // Tested before the timer, so the count reaches 0 on one call and the window is hidden on the
    // next. With a count of 1 and a full timer it shows for about 0.9 seconds, with 2 for about
    // 1.8.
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
    // Set on every running step, so starting the countdown is enough to bring its window up.
    visible = true;
}

RaceManager* RaceUI::Race() const { return Required(raceManager); }

RaceUI::List<RacerStanding*>* RaceUI::Standings() const
{
    // Called for its check alone: a missing manager raises even while the list pointer is still
    // set.
    Race();
    return Required(standings);
}

}  // namespace Racing

// The Draw...Window entries must match the names in kWindowMethods, through which
// MakeWindowFunctions finds them.
ORVANE_SCRIPT_CLASS(Racing::RaceUI, OrvaneEngine::ScriptBehaviour, FIELD(startLightFirst), FIELD(startLightGo),
                    FIELD(startLightReady), FIELD(startLightOff), FIELD(wrongWayTexture), FIELD(countdownStyle),
                    FIELD(guiSkin), FIELD(screenWidth), FIELD(screenHeight), FIELD(standingsRect),
                    FIELD(speedTrapRect), FIELD(lapInfoRect), FIELD(countdownRect), FIELD(startLightsRect),
                    FIELD(goRect), FIELD(resultsRect), FIELD(timeLeftRect), FIELD(wrongWayRect), FIELD(showStandings),
                    FIELD(showSpeedTraps), FIELD(showLapInfo), FIELD(showCountdown), FIELD(showStartLights),
                    FIELD(showGo), FIELD(showResults), FIELD(showTimeLeft), FIELD(showWrongWay), FIELD(lightsCount),
                    FIELD(lightsRunning), FIELD(goCount), FIELD(goRunning), FIELD(stepTimer), FIELD(shownCountdown),
                    FIELD(raceManager), FIELD(standings), FIELD(windowFunctions), FIELD(fixedTexts),
                    FIELD(positionTexts), FIELD(shownNumbers), FIELD(numberTexts), METHOD(Start), METHOD(Update),
                    METHOD(OnGUI), METHOD(OnDisable), METHOD(get_ShownCountdown), METHOD(set_ShownCountdown),
                    METHOD(get_ShowCountdown), METHOD(set_ShowCountdown), METHOD(get_ShowStandings),
                    METHOD(set_ShowStandings), METHOD(get_ShowSpeedTraps), METHOD(set_ShowSpeedTraps),
                    METHOD(get_ShowLapInfo), METHOD(set_ShowLapInfo), METHOD(get_ShowTimeLeft),
                    METHOD(set_ShowTimeLeft), METHOD(get_ShowWrongWay), METHOD(set_ShowWrongWay),
                    METHOD(ShowResults), METHOD(FormatRaceTime), METHOD(DrawStandingsWindow),
                    METHOD(DrawSpeedTrapWindow), METHOD(DrawLapInfoWindow), METHOD(DrawCountdownWindow),
                    METHOD(DrawStartLightsWindow), METHOD(DrawGoWindow), METHOD(DrawResultsWindow),
                    METHOD(DrawTimeLeftWindow), METHOD(DrawWrongWayWindow));
