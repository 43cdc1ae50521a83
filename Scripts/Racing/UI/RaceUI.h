#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace OrvaneEngine {
class GUISkin;
class GUIStyle;
class Texture;
}  // namespace OrvaneEngine

namespace Racing {

class RaceManager;
class RacerStanding;

// Which windows a race HUD draws and how: the window id of each slot (-1:
// never drawn), the width of the standings' first label and whether the
// start-banner countdown logs a line on each GUI pass.
struct RaceUIWindows {
    enum Slot : int32_t {
        kStandings,
        kSpeedTraps,
        kLapInfo,
        kCountdown,
        kStartLights,
        kGo,
        kResults,
        kTimeLeft,
        kWrongWay,
        kSlotCount
    };
    int32_t ids[kSlotCount];
    float standingsValueWidth;
    bool logsBanner;
};

// The race HUD drawn with the immediate-mode GUI from the RaceManager on the
// same game object: standings, speed-trap ranking, lap and times, a numeric
// countdown or start lights, a start banner, the results, the time left and
// a wrong-way warning, each a fixed window in screen pixels (origin top
// left). It changes no race state; a race-flow script drives it through the
// Show* properties and ShowResults.
//
// Errors: without a RaceManager on its game object Start raises
// "System"."NullReferenceException", and so does every later pass of a
// window that reads the race; a null standings entry stops only that
// window's drawing for the pass.
class RaceUI : public OrvaneEngine::ScriptBehaviour {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;
    using Rect = OrvaneEngine::Rect;
    using Texture = OrvaneEngine::Texture;

    // Fixed texts.
    static constexpr const char* kTimePlaceholder = "--:--.--";
    // Metres left and speed-trap scores (km/h); a score of 0 shows kNoSpeedText.
    static constexpr const char* kDistancePattern = "%.0f m";
    static constexpr const char* kSpeedPattern = "%.0f km/h";
    static constexpr const char* kNoSpeedText = "-- km/h";
    static constexpr const char* kEliminatedText = "OUT";
    static constexpr const char* kGetReadyText = "Get ready";
    static constexpr const char* kGoText = "GO!";
    static constexpr const char* kLightsFallbackText = "Ready";
    static constexpr const char* kWrongWayText = "Wrong way!";
    static constexpr const char* kPositionSuffix = ".";
    static constexpr const char* kLapSeparator = " / ";
    static constexpr const char* kLapTimesLeadIn = "Laps: ";
    static constexpr const char* kLapTimeSeparator = "  ";
    static constexpr const char* kLapTimesClosing = "";
    static constexpr const char* kResultsTitle = "Results";
    static constexpr const char* kTimeLeftCaption = "Time left";
    static constexpr const char* kBannerLogText = "Start banner showing";
    static constexpr const char* kCaptions[5] = {"Lap", "Lap time", "Last lap", "Best lap", "Race time"};
    // Style names looked up in the current skin; a skin without them gives
    // its window or label style.
    static constexpr const char* kStandingsWindowStyle = "RaceStandingsWindow";
    static constexpr const char* kLapWindowStyle = "RaceLapWindow";
    static constexpr const char* kCountdownWindowStyle = "RaceCountdownWindow";
    static constexpr const char* kLightsWindowStyle = "RaceLightsWindow";
    static constexpr const char* kResultsWindowStyle = "RaceResultsWindow";
    static constexpr const char* kValueLabelStyle = "RaceValue";
    static constexpr const char* kNameLabelStyle = "RaceName";
    static constexpr const char* kCaptionLabelStyle = "RaceCaption";

    static const RaceUIWindows kWindows;

    // ---- Settings ----
    Texture* startLightFirst = nullptr;
    Texture* startLightGo = nullptr;
    Texture* startLightReady = nullptr;
    Texture* startLightOff = nullptr;
    Texture* wrongWayTexture = nullptr;
    // 1: the numeric countdown window; else the start lights.
    int32_t countdownStyle = 1;
    OrvaneEngine::GUISkin* guiSkin = nullptr;

    // ---- State ----
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    Rect standingsRect;
    Rect speedTrapRect;
    Rect lapInfoRect;
    Rect countdownRect;
    Rect startLightsRect;
    Rect goRect;
    Rect resultsRect;
    Rect timeLeftRect;
    Rect wrongWayRect;
    bool showStandings = true;
    bool showSpeedTraps = false;
    bool showLapInfo = true;
    bool showCountdown = false;
    bool showStartLights = false;
    bool showGo = false;
    bool showResults = false;
    bool showTimeLeft = false;
    bool showWrongWay = false;
    int32_t lightsCount = 1;
    bool lightsRunning = false;
    int32_t goCount = 1;
    bool goRunning = false;
    // Seconds left in the current step; shared by both countdowns.
    float stepTimer = 1.0f;
    float shownCountdown = 0.0f;
    RaceManager* raceManager = nullptr;
    List<RacerStanding*>* standings = nullptr;
    // One delegate per window, made at start-up.
    Array<OrvaneEngine::GUI::WindowFunction*>* windowFunctions = nullptr;
    // The fixed texts and style names as script strings, made at start-up.
    Array<ScriptString*>* fixedTexts = nullptr;
    // "1.", "2.", ... as far as the standings have gone.
    List<ScriptString*>* positionTexts = nullptr;
    // The number texts of the last pass by slot, each with the number it
    // shows: a number that stays keeps its text.
    Array<float>* shownNumbers = nullptr;
    Array<ScriptString*>* numberTexts = nullptr;

    // ---- Engine messages ----
    // Stores the screen size, then takes the RaceManager (required) and its
    // standings list.
    void Start();
    // Stores the screen size, lays the windows out and steps the start-light
    // countdown.
    void Update();
    // Steps the start-banner countdown while it runs, makes guiSkin current
    // when set and draws the visible windows.
    void OnGUI();
    void OnDisable() {}

    // ---- Properties ----
    float get_ShownCountdown() const { return shownCountdown; }
    void set_ShownCountdown(float value) { shownCountdown = value; }
    bool get_ShowCountdown() const { return showCountdown; }
    // Style 1: shows or hides the numeric window. Else true shows the start
    // lights and false starts their countdown.
    void set_ShowCountdown(bool value);
    bool get_ShowStandings() const { return showStandings; }
    void set_ShowStandings(bool value) { showStandings = value; }
    bool get_ShowSpeedTraps() const { return showSpeedTraps; }
    void set_ShowSpeedTraps(bool value) { showSpeedTraps = value; }
    bool get_ShowLapInfo() const { return showLapInfo; }
    void set_ShowLapInfo(bool value) { showLapInfo = value; }
    bool get_ShowTimeLeft() const { return showTimeLeft; }
    void set_ShowTimeLeft(bool value) { showTimeLeft = value; }
    bool get_ShowWrongWay() const { return showWrongWay; }
    void set_ShowWrongWay(bool value) { showWrongWay = value; }
    // Hides the lap window, the standings and the time left; shows the results.
    void ShowResults();

    // "mm:ss:hh" (variant 2) or "mm:ss.hh" (other variants) with hundredths,
    // "mm:ss" without; the hour is dropped. Not above 0 (NaN included): the
    // placeholder, as is an infinite time.
    static ScriptString* FormatRaceTime(bool withHundredths, float seconds, int32_t variant);

    // ---- Texts the windows show ----
    // The standings' first column: the elimination text or the distance
    // left in metres (negative as 0).
    static ScriptString* DistanceText(RacerStanding* record);
    // The speed-trap window's first column for a ranking mode.
    static ScriptString* SpeedTrapText(RacerStanding* record, int32_t ranking);
    // The results' first column: the finish time once finished, else as the
    // standings.
    static ScriptString* ResultText(RacerStanding* record);
    // The lead-in, every lap time followed by the separator, the closing text.
    static ScriptString* LapTimesText(RacerStanding* record);
    // "1.", "2.", ...
    static ScriptString* PositionText(int32_t index);
    // The numeric countdown's text: the get-ready text at the race's
    // countdownSeconds, else shownCountdown as a number.
    ScriptString* CountdownText();

    // ---- Window functions (window id as argument) ----
    void DrawStandingsWindow(int32_t id);
    void DrawSpeedTrapWindow(int32_t id);
    void DrawLapInfoWindow(int32_t id);
    void DrawCountdownWindow(int32_t id);
    void DrawStartLightsWindow(int32_t id);
    void DrawGoWindow(int32_t id);
    void DrawResultsWindow(int32_t id);
    void DrawTimeLeftWindow(int32_t id);
    void DrawWrongWayWindow(int32_t id);

protected:
    // The window table this HUD draws by.
    const RaceUIWindows* windows = &kWindows;

private:
    // The fixed texts' slots in fixedTexts.
    enum FixedText : int32_t {
        kCaptionText,  // five captions
        kTimeLeftText = kCaptionText + 5,
        kEliminated,
        kGetReady,
        kGo,
        kLightsFallback,
        kWrongWay,
        kResultsTitleText,
        kUnnamedPlayer,
        kStyleNames,  // the style names, in kStyleNameList order
    };
    // Slots of numberTexts: the lap window's five values, the time left,
    // then one per standings row.
    enum NumberSlot : int32_t { kLapValues, kTimeLeftValue = kLapValues + 5, kRowValues };

    void StoreScreenSize();
    void MakeTexts();
    ScriptString* Fixed(int32_t slot) const;
    OrvaneEngine::GUIStyle* Style(int32_t name, bool window) const;
    ScriptString* Position(int32_t index);
    // The slot's kept text when it showed this number last, else null.
    ScriptString* KeptNumber(int32_t slot, float number);
    ScriptString* KeepNumber(int32_t slot, float number, ScriptString* text);
    ScriptString* KeptTime(int32_t slot, float seconds, int32_t variant);
    ScriptString* RowDistance(int32_t row, RacerStanding* record);
    ScriptString* RacerName(RacerStanding* record) const;
    ScriptString* SpeedTrapRow(int32_t row, RacerStanding* record);
    ScriptString* ResultRow(int32_t row, RacerStanding* record);
    // The first column's text of a row.
    using RowText = ScriptString* (RaceUI::*)(int32_t row, RacerStanding* record);
    // One row per standings record from top, step apart: the first column
    // (firstWidth wide), the position and the name, and with withLapTimes the
    // lap times below; a null record ends the rows.
    void DrawRows(float top, float step, float firstWidth, RowText first, bool withLapTimes);
    void LayOut();
    void MakeWindowFunctions();
    void DrawWindowSlot(int32_t slot, bool visible, Rect& rect, int32_t style, ScriptString* title);
    bool AllLightsSet() const;
    Texture* LightInSlot(int32_t slot) const;
    // One countdown step (see the class comment).
    void StepCountdown(int32_t& count, bool& visible, bool& running);
    RaceManager* Race() const;
    List<RacerStanding*>* Standings() const;
};

}  // namespace Racing
